/*
 * Decides by text alone which names the store accepts, and proves content by its digest. A path
 * passes when it equals an entry of the fixed list or fits the screenshot or the step-chunk
 * pattern, and each test covers the whole text, so an extra folder, a ".." or another letter case
 * is refused. The screenshot test serves twice: it admits a path, and it decides whether the
 * content must also start like a PNG.
 */
#include "cloud/artifact_rules.hpp"

#include <algorithm>
#include <array>

#include "cloud/digest_text.hpp"

namespace pelbrook {
namespace {

constexpr std::array<std::string_view, 19> kAllowList = {
    "score.json",
    "result.json",
    "form-check.json",
    "cloud-state.json",
    "form-ledger.json",
    "captcha-scan.json",
    "cloud-history.json",
    "final-form-state.json",
    "failure-diagnostics.json",
    "resume-tailoring/job-description.json",
    "resume-tailoring/tailored-resume.pdf",
    "resume-tailoring/tailored-resume.docx",
    "resume-tailoring/tailored-resume.typ",
    "resume-tailoring/tailored-resume-report.json",
    "cover-letter-tailoring/job-description.json",
    "cover-letter-tailoring/cover-letter.pdf",
    "cover-letter-tailoring/cover-letter.docx",
    "cover-letter-tailoring/cover-letter.typ",
    "cover-letter-tailoring/cover-letter-report.json",
};

constexpr std::string_view kFinalScreenshot = "screenshots/failure-final.png";
constexpr std::string_view kScreenshotFolder = "screenshots/";
constexpr std::string_view kStepFolder = "cloud-steps/";
constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";
// The label alone: nine digits, the underscore, 240 bytes and .png make a file name of 254 bytes,
// within the 255 that common Linux file systems allow.
constexpr std::size_t kMaxLabelBytes = 240;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// True for an empty text as well, so callers settle the length themselves.
bool all_digits(std::string_view text) { return std::all_of(text.begin(), text.end(), is_digit); }

}  // namespace

bool is_cloud_id(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Groups of 8, 4, 4, 4 and 12 digits put the hyphens here: 8, then 8+1+4 = 13, then 18 and 23.
    const bool hyphen_place = i == 8 || i == 13 || i == 18 || i == 23;
    if (hyphen_place ? text[i] != '-' : !is_hex(text[i])) return false;
  }
  return true;
}

bool has_invalid_screenshot_char(std::string_view label) {
  return std::any_of(label.begin(), label.end(), [](char c) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return !(letter || is_digit(c) || c == '-' || c == '_');
  });
}

bool is_cloud_screenshot_path(std::string_view relative) {
  if (relative == kFinalScreenshot) return true;
  constexpr std::string_view extension = ".png";
  // Makes sure that folder and extension fit side by side, so the middle cut out below cannot have
  // a negative length.
  if (relative.size() < kScreenshotFolder.size() + extension.size()) return false;
  if (!relative.starts_with(kScreenshotFolder) || !relative.ends_with(extension)) return false;
  std::string_view middle = relative.substr(kScreenshotFolder.size());
  middle.remove_suffix(extension.size());
  // The first underscore divides, so screenshots/012_page_2.png gives the number 012 and the label
  // page_2. An empty label is accepted.
  const auto underscore = middle.find('_');
  if (underscore == std::string_view::npos) return false;
  const std::string_view number = middle.substr(0, underscore);
  const std::string_view label = middle.substr(underscore + 1);
  if (number.size() < 3 || number.size() > 9 || !all_digits(number)) return false;
  // With neither a slash nor a dot allowed, the label cannot name another folder.
  return label.size() <= kMaxLabelBytes && !has_invalid_screenshot_char(label);
}

bool is_cloud_step_chunk_path(std::string_view relative) {
  // 12 bytes of folder, 10 digits and 5 bytes of extension make 27, so the three tests together
  // leave no byte unchecked.
  return relative.size() == 27 && relative.starts_with(kStepFolder) && relative.ends_with(".json") &&
         all_digits(relative.substr(kStepFolder.size(), 10));
}

bool is_allowed_cloud_artifact_path(std::string_view relative) {
  return std::find(kAllowList.begin(), kAllowList.end(), relative) != kAllowList.end() ||
         is_cloud_screenshot_path(relative) || is_cloud_step_chunk_path(relative);
}

bool has_png_signature(std::string_view content) { return content.starts_with(kPngSignature); }

bool verify_artifact_bytes(std::string_view relative, std::string_view expected, std::string_view content) {
  if (is_cloud_screenshot_path(relative) && !has_png_signature(content)) return false;
  return sha256_text(content) == expected;
}

std::string cloud_run_folder_name(std::string_view owner, std::string_view candidate, std::string_view run) {
  std::string name;
  // The 8 is "cloud_" plus the two underscores between the ids.
  name.reserve(8 + owner.size() + candidate.size() + run.size());
  name.append("cloud_").append(owner).append("_").append(candidate).append("_").append(run);
  return name;
}

}  // namespace pelbrook
