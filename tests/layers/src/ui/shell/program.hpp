#pragma once
#include "ui/gps/monitor.hpp"
