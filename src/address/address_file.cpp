#include "address/address_file.h"

#include "text/cp932.h"
#include "text/numbers.h"

namespace pomeki::address {

namespace {

// Lines between two calls of the progress callback: often enough for a smooth bar, rarely
// enough to cost nothing. The first call comes once the sender and the first addressee are in.
constexpr std::size_t kLinesPerReport = 1 << 15;
constexpr std::size_t kFirstCard = 3;

}  // namespace

AddressFile addressFileFromBytes(std::string_view bytes, const LoadControl* control) {
  AddressFile file;
  // CR and LF never occur inside a CP932 character, so the bytes can be cut into lines before
  // they are decoded.
  std::size_t lines = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))) {
      ++lines;
    }
  }
  if (!bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r') ++lines;
  file.entries.reserve(lines);

  text::Cp932Decoder decoder;
  // Each line is decoded into one buffer and then copied into an entry of its exact size: a
  // list of many entries keeps no room to spare.
  std::u32string line;
  long long number = -1;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = bytes.size();
    line.clear();
    text::appendListNumber(line, number);
    line.push_back(U',');
    if (decoder.decodeAppend(bytes.substr(start, end - start), line)) {
      file.linesWithInvalidBytes.push_back(static_cast<std::size_t>(number) + 2);
    }
    file.entries.emplace_back(line);
    ++number;
    start = end;
    if (start < bytes.size() && bytes[start] == '\r') ++start;
    if (start < bytes.size() && bytes[start] == '\n') ++start;
    if (control != nullptr &&
        (file.entries.size() % kLinesPerReport == 0 || file.entries.size() == kFirstCard)) {
      if (control->cancel != nullptr && control->cancel->load(std::memory_order_relaxed)) {
        AddressFile cancelled;
        cancelled.error = text::FileError::Cancelled;
        return cancelled;
      }
      if (control->progress) control->progress(start, bytes.size(), file.entries);
    }
  }
  return file;
}

AddressFile readAddressFile(const std::string& path, const LoadControl* control) {
  text::FileRead read = text::readWholeFile(path, kAddressFileLimit);
  if (read.error != text::FileError::None) {
    AddressFile failed;
    failed.error = read.error;
    return failed;
  }
  return addressFileFromBytes(read.bytes, control);
}

}  // namespace pomeki::address
