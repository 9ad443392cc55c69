#pragma once
#include "site/reader.hpp"
