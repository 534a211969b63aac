#pragma once
// Which paths `open_path` hands to the desktop's default handler: only what
// the pages open, which is run folders and their files (the data folder's
// "runs" and "cloud-runs") and the log folder, judged after every link is
// resolved; and only folders and the kinds of document a run holds (PDF,
// images, text, HTML, JSON, DOCX). Any other type may have a handler that
// runs it rather than shows it (installers, archives of programs, desktop
// entries), so types are allowed by name, never refused by name.
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace pelbrook {

// `roots`: the folders whose contents may be opened (need not exist). Gives
// the path as checked, every link resolved: that is the path to open, so a
// link put in its place afterwards is not followed to somewhere else.
std::expected<std::filesystem::path, std::string> check_open_path(const std::string& path,
                                                                  const std::vector<std::filesystem::path>& roots);

// True for the content types (as GIO names them) that `open_path` opens.
bool is_openable_content_type(std::string_view type);

// The refusal of `path` (as the page gave it) whose content type is `type`.
std::string not_openable_text(const std::string& path, std::string_view type);

}  // namespace pelbrook
