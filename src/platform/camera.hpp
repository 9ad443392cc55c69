// The still camera: the capture command of the installation settings
// ([camera] command, an argument list with %s for the output file, started
// without a shell), or else an existing image the user picks. The photo lands
// in the photo folder ([camera] folder, else $XDG_PICTURES_DIR/Tovik, else
// ~/Pictures/Tovik) as Tovik_YYYY-MM-DD_hh-mm-ss.jpg (or .png); only files
// that are JPEG or PNG by their first bytes are kept.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tovik {

std::u16string photo_folder();
// The capture command split into its words; empty when none is set.
std::vector<std::string> capture_command();

enum class PhotoType { None, Jpeg, Png };
PhotoType photo_type_of(std::string_view first_bytes);

enum class CaptureResult { Kept, NoCommand, Failed, NotAPhoto };
// Runs the capture command into a new file of the photo folder and keeps it
// when it is a photo. The photo's path in `kept`.
CaptureResult capture_with_command(std::u16string* kept);
// Copies an existing image into the photo folder when it is a photo.
CaptureResult keep_chosen_photo(std::u16string_view source, std::u16string* kept);

}  // namespace tovik
