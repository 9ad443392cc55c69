// Keeping the device awake through long work: bulk downloads, writing many
// index files, a running GPS. The window program installs how that is done on
// the desktop (its screen saver service); without it nothing happens.
#pragma once

namespace tovik {

using KeepAwakeFunction = void (*)();
void set_keep_awake_function(KeepAwakeFunction function);

// Tells the desktop the user is active. Safe from any thread, and cheap to
// call in a loop: the desktop hears of it at most every few seconds.
void keep_device_awake();

}  // namespace tovik
