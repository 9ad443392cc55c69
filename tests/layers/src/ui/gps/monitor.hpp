#pragma once
#include <QWidget>
#include "site/reader.hpp"
#include "ui/shell/program.hpp"
