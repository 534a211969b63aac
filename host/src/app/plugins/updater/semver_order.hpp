#pragma once
// Semantic-version precedence: major, minor and patch as numbers; a version
// with a pre-release tag comes before the same version without one; tags are
// compared field by field (numbers as numbers, below words); build metadata
// does not count.
#include <optional>
#include <string_view>

#include "app/definition.hpp"

namespace pelbrook {

// Like parse_semantic_version, but also takes the "v0.7.7" form.
std::optional<SemanticVersion> parse_release_version(std::string_view text);

// Negative, zero or positive as `a` comes before, level with or after `b`.
int compare_versions(const SemanticVersion& a, const SemanticVersion& b);

}  // namespace pelbrook
