#include "app/plugins/store/store_path.hpp"

#include "app/plugins/asset/asset_scope.hpp"
#include "util/concat.hpp"

namespace pelbrook {

std::expected<std::filesystem::path, std::string> resolve_store_path(const std::filesystem::path& data_dir,
                                                                     std::string_view requested) {
  const std::filesystem::path relative(requested);
  if (requested.empty() || requested.ends_with('/') || relative.is_absolute() || has_parent_step(requested) ||
      requested.find('\0') != std::string_view::npos) {
    return std::unexpected(
        concat("the store path ", Json(std::string(requested)).dump(), " must name a file inside the data folder"));
  }
  return (data_dir / relative).lexically_normal();
}

}  // namespace pelbrook
