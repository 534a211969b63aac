// Structure-aware: valid archives (checksums, sizes, padding, end marker) built
// from the input, with pax and GNU long names and hostile names among them.
// What the reader takes is safe, and archives of plain names read back whole
// (hard links as copies, the last entry of a name winning).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tar_entries.hpp"

using namespace pelbrook;

namespace {

std::string header(const std::string& name, char type, std::size_t size, const std::string& link, unsigned mode) {
  char block[512] = {};
  std::memcpy(block, name.data(), std::min<std::size_t>(name.size(), 100));
  std::snprintf(block + 100, 8, "%07o", mode & 07777);
  std::snprintf(block + 108, 8, "%07o", 0);
  std::snprintf(block + 116, 8, "%07o", 0);
  std::snprintf(block + 124, 12, "%011zo", size);
  std::snprintf(block + 136, 12, "%011o", 0);
  block[156] = type;
  std::memcpy(block + 157, link.data(), std::min<std::size_t>(link.size(), 100));
  std::memcpy(block + 257, "ustar", 6);
  std::memcpy(block + 263, "00", 2);
  std::memset(block + 148, ' ', 8);
  unsigned sum = 0;
  for (unsigned char c : block) sum += c;
  std::snprintf(block + 148, 8, "%06o", sum);
  return std::string(block, 512);
}

void append(std::string& archive, const std::string& name, char type, const std::string& data,
            const std::string& link = "", unsigned mode = 0644) {
  archive += header(name, type, data.size(), link, mode);
  archive += data;
  archive.append((512 - data.size() % 512) % 512, '\0');
}

std::string pax_record(const std::string& key, const std::string& value) {
  const std::string record = key + "=" + value + "\n";
  std::size_t total = record.size() + 2;
  while (std::to_string(total).size() + 1 + record.size() != total) ++total;
  return std::to_string(total) + " " + record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  std::string archive;
  bool plain = true;  // every name a plain, distinct relative name of a file
  std::vector<std::pair<std::string, std::string>> files;
  const int count = input.ConsumeIntegralInRange(0, 8);
  for (int n = 0; n < count; ++n) {
    const int style = input.ConsumeIntegralInRange(0, 5);
    std::string name = input.ConsumeRandomLengthString(300);
    const std::string content = input.ConsumeRandomLengthString(2000);
    const bool simple = !name.empty() && name.size() < 100 &&
                        name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789") == std::string::npos;
    if (!simple) plain = false;
    switch (style) {
      case 0:
        append(archive, name, '0', content);
        break;
      case 1:  // a pax header names it
        append(archive, "PaxHeader", 'x', pax_record("path", name));
        append(archive, "placeholder", '0', content);
        break;
      case 2:  // a GNU long name names it
        append(archive, "././@LongLink", 'L', name + std::string(1, '\0'));
        append(archive, "placeholder", '0', content);
        break;
      case 3:
        append(archive, name, '2', "", content.substr(0, 100), 0777);
        plain = false;
        break;
      case 4:  // a second name of the latest plain file: read as a copy of it
        if (simple && !files.empty()) {
          append(archive, name, '1', "", files.back().first);
          files.emplace_back(name, files.back().second);
          continue;
        }
        plain = false;
        append(archive, name, '5', "", "", 0755);
        break;
      default:
        append(archive, name, '5', "", "", 0755);
        plain = false;
        break;
    }
    if (simple && style <= 2) files.emplace_back(name, content);
  }
  archive.append(1024, '\0');

  auto entries = read_tar(archive);
  if (entries) fuzz::require_safe_entries(*entries);
  if (plain) {
    // Of entries with the same name the last one wins, where it stands.
    for (std::size_t i = files.size(); i-- > 0;) {
      for (std::size_t later = i + 1; later < files.size(); ++later) {
        if (files[later].first == files[i].first) {
          files.erase(files.begin() + static_cast<std::ptrdiff_t>(i));
          break;
        }
      }
    }
    fuzz::require(entries.has_value(), "an archive of plain names is read");
    fuzz::require(entries->size() == files.size(), "every entry is read");
    for (std::size_t i = 0; i < files.size(); ++i) {
      fuzz::require((*entries)[i].path == files[i].first, "its name");
      fuzz::require((*entries)[i].data == files[i].second, "its content");
    }
  }
  return 0;
}
