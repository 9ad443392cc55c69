// The page text operations live in the store's folder, beside the records
// they fill, so that the GPX reader and writers use the same ones.
#pragma once

#include "store/page_text.hpp"
