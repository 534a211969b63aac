#pragma once
// Which paths `open_path` hands to the desktop's default handler: only what
// the pages open, which is run folders and their files (the data folder's
// "runs" and "cloud-runs") and the log folder, judged after every link is
// resolved; and never a program or a desktop entry, which the handler would
// run rather than show.
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace pelbrook {

// `roots`: the folders whose contents may be opened (need not exist).
std::expected<void, std::string> check_open_path(const std::string& path,
                                                 const std::vector<std::filesystem::path>& roots);

}  // namespace pelbrook
