#pragma once
// Builds small tar archives in memory, hostile ones included, and gzips them,
// so the unpacking rules can be tried on exactly the entries that matter.
#include <gio/gio.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace pelbrook::testing {

class TarBuilder {
 public:
  TarBuilder& file(const std::string& name, const std::string& content, unsigned mode = 0644) {
    return entry(name, '0', content, "", mode);
  }
  TarBuilder& folder(const std::string& name) { return entry(name, '5', "", "", 0755); }
  TarBuilder& symlink(const std::string& name, const std::string& target) { return entry(name, '2', "", target, 0777); }
  TarBuilder& hardlink(const std::string& name, const std::string& target) {
    return entry(name, '1', "", target, 0644);
  }
  TarBuilder& device(const std::string& name) { return entry(name, '3', "", "", 0644); }
  // A name longer than the header holds, given in a pax header before it.
  TarBuilder& long_file(const std::string& name, const std::string& content) {
    const std::string record = "path=" + name + "\n";
    std::size_t total = record.size() + 2;  // "<total> <record>", total counting its own digits
    while (std::to_string(total).size() + 1 + record.size() != total) ++total;
    entry("PaxHeader", 'x', std::to_string(total) + " " + record, "", 0644);
    return file(name.substr(0, 99), content);
  }

  // An entry whose name a pax header gives, whatever bytes it holds.
  TarBuilder& pax_file(const std::string& name, const std::string& content) {
    pax_records(pax_record("path", name));
    return file("placeholder", content);
  }
  TarBuilder& pax_records(const std::string& records) { return entry("PaxHeader", 'x', records, "", 0644); }
  // An entry whose name a GNU long-name entry gives.
  TarBuilder& gnu_long_file(const std::string& name, const std::string& content) {
    entry("././@LongLink", 'L', name + std::string(1, '\0'), "", 0644);
    return file("placeholder", content);
  }
  static std::string pax_record(const std::string& key, const std::string& value) {
    const std::string record = key + "=" + value + "\n";
    std::size_t total = record.size() + 2;  // "<total> <record>", total counting its own digits
    while (std::to_string(total).size() + 1 + record.size() != total) ++total;
    return std::to_string(total) + " " + record;
  }

  std::string tar() const { return archive_ + std::string(1024, '\0'); }
  std::string gzip() const { return compress(tar()); }

  static std::string compress(const std::string& data) {
    GConverter* converter = G_CONVERTER(g_zlib_compressor_new(G_ZLIB_COMPRESSOR_FORMAT_GZIP, -1));
    std::string out(data.size() + 1024, '\0');
    gsize read = 0, written = 0;
    g_converter_convert(converter, data.data(), data.size(), out.data(), out.size(), G_CONVERTER_INPUT_AT_END, &read,
                        &written, nullptr);
    g_object_unref(converter);
    out.resize(written);
    return out;
  }

 private:
  TarBuilder& entry(const std::string& name, char type, const std::string& content, const std::string& link,
                    unsigned mode) {
    char header[512] = {};
    std::strncpy(header, name.c_str(), 100);
    std::snprintf(header + 100, 8, "%07o", mode);
    std::snprintf(header + 108, 8, "%07o", 0);
    std::snprintf(header + 116, 8, "%07o", 0);
    std::snprintf(header + 124, 12, "%011o", static_cast<unsigned>(content.size()));
    std::snprintf(header + 136, 12, "%011o", 0);
    header[156] = type;
    std::strncpy(header + 157, link.c_str(), 100);
    std::memcpy(header + 257, "ustar", 6);
    std::memcpy(header + 263, "00", 2);
    std::memset(header + 148, ' ', 8);
    unsigned sum = 0;
    for (unsigned char c : header) sum += c;
    std::snprintf(header + 148, 8, "%06o", sum);
    archive_.append(header, sizeof header);
    archive_ += content;
    archive_.append((512 - content.size() % 512) % 512, '\0');
    return *this;
  }

  std::string archive_;
};

}  // namespace pelbrook::testing
