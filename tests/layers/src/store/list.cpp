#include <site/reader.hpp>
#include <sys/stat.h>
