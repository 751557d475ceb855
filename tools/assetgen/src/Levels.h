#pragma once

#include "AssetStore.h"

namespace assetgen {

// Writes the 36 wave files "XML/001.xml" ... "XML/036.xml".
void writeLevels(AssetStore& store);

}  // namespace assetgen
