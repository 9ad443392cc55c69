#include "../site/reader.hpp"
#include "../gps/fix.hpp"
