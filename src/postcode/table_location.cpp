#include "postcode/table_location.h"

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "files/file_reading.h"
#include "files/pending_file.h"
#include "postcode/table_builder.h"

namespace pomeki::postcode {

namespace {

constexpr const char* kTableName = "postcodes.table";

// The columns of the first row of a CSV file (commas inside quotes are no separators).
std::size_t columnsOfFirstRow(std::string_view bytes) {
  std::size_t columns = 1;
  bool quoted = false;
  for (const char c : bytes) {
    if (c == '"') quoted = !quoted;
    if (!quoted && (c == '\n' || c == '\r')) break;
    if (!quoted && c == ',') ++columns;
  }
  return columns;
}

constexpr std::size_t kAreaColumns = 15;      // KEN_ALL.CSV, utf_ken_all.csv
constexpr std::size_t kBusinessColumns = 13;  // JIGYOSYO.CSV

}  // namespace

std::string userTablePath() {
  std::filesystem::path folder;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data == '/') {
    folder = data;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    folder = std::filesystem::path(home) / ".local" / "share";
  } else {
    return {};
  }
  return (folder / "pomeki" / kTableName).string();
}

std::string installedTablePath(const std::string& programFolder) {
  return (std::filesystem::path(programFolder).parent_path() / "share" / "pomeki" / kTableName)
      .string();
}

std::vector<std::string> tablePlaces() {
  std::vector<std::string> places;
  if (std::string user = userTablePath(); !user.empty()) places.push_back(std::move(user));
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) places.push_back(installedTablePath(program.parent_path().string()));
#ifdef POMEKI_BUILT_POSTCODE_TABLE
  places.emplace_back(POMEKI_BUILT_POSTCODE_TABLE);
#endif
  return places;
}

FoundTable findTable(const std::vector<std::string>& places) {
  FoundTable found;
  for (const std::string& place : places) {
    std::error_code error;
    if (!std::filesystem::exists(place, error)) continue;
    found.path = place;
    found.table = Table::open(place, found.error);
    if (!found.table && found.error.empty()) found.error = "郵便番号の表ではありません";
    return found;
  }
  return found;
}

namespace {
FoundTable& storedTable() {
  static FoundTable found = findTable(tablePlaces());
  return found;
}
}  // namespace

const FoundTable& programTable() { return storedTable(); }

const FoundTable& reloadProgramTable() {
  storedTable() = findTable(tablePlaces());
  return storedTable();
}

Rebuilt rebuildTable(const std::vector<std::string>& paths, const std::string& destination) {
  Rebuilt out;
  TableBuilder builder;
  bool areas = false;
  std::time_t newest = 0;
  for (const std::string& path : paths) {
    out.path = path;
    const files::FileRead read = files::readWholeFile(path, kPostalFileLimit);
    if (read.error != files::FileError::None) {
      out.readError = read.error;
      return out;
    }
    const std::size_t columns = columnsOfFirstRow(read.bytes);
    if (columns == kAreaColumns) {
      out.problem = readAreaCsv(read.bytes, builder);
      areas = true;
    } else if (columns == kBusinessColumns) {
      out.problem = readBusinessCsv(read.bytes, builder);
    } else {
      out.problem =
          "日本郵便の郵便番号データ（KEN_ALL.CSV、utf_ken_all.csv、JIGYOSYO.CSV）"
          "ではありません";
    }
    if (!out.problem.empty()) return out;
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && status.st_mtime > newest) newest = status.st_mtime;
  }
  if (!areas) {
    out.path = paths.empty() ? std::string() : paths.front();
    out.problem = "住所の郵便番号データ（KEN_ALL.CSV か utf_ken_all.csv）も指定してください";
    return out;
  }
  std::tm day{};
  char date[16] = {};
  if (::localtime_r(&newest, &day) != nullptr) std::strftime(date, sizeof date, "%Y-%m-%d", &day);
  builder.setDate(date);
  out.path = destination;
  std::error_code ignored;  // a folder that cannot be made fails the write, which says why
  std::filesystem::create_directories(std::filesystem::path(destination).parent_path(), ignored);
  out.writeError = files::replaceFile(destination, builder.bytes());
  if (out.writeError == files::FileError::None) out.rows = builder.size();
  return out;
}

}  // namespace pomeki::postcode
