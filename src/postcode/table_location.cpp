/*
 * Finds the postcode table the program uses and rebuilds the user's own table from postal files.
 * tablePlaces lists candidate paths in order, and findTable opens the first one that exists. A
 * function-local static keeps that result until reloadProgramTable assigns over it. rebuildTable
 * feeds every postal file, piece by piece, into one TableBuilder and requires at least one area
 * file. It dates the table by the newest file and hands the bytes to writeTable, which makes the
 * folder and checks it before replacing the file.
 */
#include "postcode/table_location.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <new>
#include <system_error>

#include "files/file_reading.h"
#include "files/pending_file.h"
#include "postcode/table_builder.h"

namespace pomeki::postcode {

namespace {

constexpr const char* kTableName = "postcodes.table";

}  // namespace

std::string userTablePath() {
  std::filesystem::path folder;
  // XDG_DATA_HOME counts only when it is absolute. A relative or empty value falls through to
  // HOME, and with neither set the empty result tells tablePlaces there is no user place.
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
  // The parent of the program's folder is the prefix: "/usr/bin" gives
  // "/usr/share/pomeki/postcodes.table".
  return (std::filesystem::path(programFolder).parent_path() / "share" / "pomeki" / kTableName)
      .string();
}

std::vector<std::string> tablePlaces() {
  std::vector<std::string> places;
  if (std::string user = userTablePath(); !user.empty()) places.push_back(std::move(user));
  std::error_code error;
  // The link names the running executable. When it cannot be read, the installed place is simply
  // left out of the list.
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
    // The link itself: a link that leads nowhere or round in a loop is the user's table all
    // the same, and is refused by name rather than passed over.
    std::error_code error;
    if (std::filesystem::symlink_status(place, error).type() ==
        std::filesystem::file_type::not_found) {
      continue;
    }
    found.path = place;
    found.table = Table::open(place, found.error);
    // Table::open may fail without saying why, so a generic message is supplied and a null table
    // always comes with an error.
    if (!found.table && found.error.empty()) found.error = "郵便番号の表ではありません";
    return found;
  }
  return found;
}

namespace {
FoundTable& storedTable() {
  // Initialised on the first call only. reloadProgramTable assigns over this same object, so
  // references handed out earlier now see the new result, and the old Table is destroyed.
  static FoundTable found = findTable(tablePlaces());
  return found;
}
}  // namespace

const FoundTable& programTable() { return storedTable(); }

const FoundTable& reloadProgramTable() {
  storedTable() = findTable(tablePlaces());
  return storedTable();
}

namespace {

// Reads one postal file into the builder; false when `out` says why it could not.
bool readPostalFile(const std::string& path, TableBuilder& builder, bool& areas,
                    std::time_t& newest, Rebuilt& out) {
  out.path = path;
  files::PieceReader file;
  std::string piece;
  out.readError = file.open(path, kPostalFileLimit);
  // The first piece is read before any reader exists so that postalFileKind can tell the file
  // apart. That same piece is then the first one the loop feeds to the reader.
  if (out.readError == files::FileError::None) out.readError = file.next(piece, kPostalPiece);
  if (out.readError != files::FileError::None) return false;
  const PostalFile kind = postalFileKind(piece, out.problem);
  if (kind == PostalFile::Unknown) return false;
  // The flag stays set across files: a single area file among the paths satisfies rebuildTable's
  // check.
  areas = areas || kind == PostalFile::Areas;
  const std::unique_ptr<PostalCsvReader> reader =
      kind == PostalFile::Areas ? areaCsvReader(builder) : businessCsvReader(builder);
  while (!piece.empty()) {
    out.problem = reader->read(piece);
    if (!out.problem.empty()) return false;
    out.readError = file.next(piece, kPostalPiece);
    if (out.readError != files::FileError::None) return false;
  }
  out.problem = reader->end();
  if (!out.problem.empty()) return false;
  // Only files read through to the end count towards the date.
  newest = std::max(newest, file.modified());
  return true;
}

// Writes the table into its folder, made first; false when `out` says why it could not.
bool writeTable(const std::string& bytes, const std::string& destination, Rebuilt& out) {
  const std::string folder = std::filesystem::path(destination).parent_path().string();
  out.path = folder;
  std::error_code made;
  std::filesystem::create_directories(folder, made);
  // create_directories reports no error when the folder already exists, so access() is still
  // needed to learn whether the folder may be written.
  if (made) {
    out.writeCause = made.value();
  } else if (::access(folder.c_str(), W_OK) != 0) {
    // Said here, with the system's reason: the writer can tell only that it may not write.
    out.writeCause = errno;
  }
  if (out.writeCause != 0) {
    out.writeError = files::fileError(out.writeCause);
    // An errno that fileError does not map would leave None, which ok() would accept; Other keeps
    // the failure visible.
    if (out.writeError == files::FileError::None) out.writeError = files::FileError::Other;
    return false;
  }
  // From here on, errors name the file rather than its folder.
  out.path = destination;
  out.writeError = files::replaceFile(destination, bytes);
  return out.writeError == files::FileError::None;
}

}  // namespace

Rebuilt rebuildTable(const std::vector<std::string>& paths, const std::string& destination) {
  Rebuilt out;
  try {
    TableBuilder builder;
    bool areas = false;
    std::time_t newest = 0;
    for (const std::string& path : paths) {
      if (!readPostalFile(path, builder, areas, newest, out)) return out;
    }
    if (!areas) {
      out.path = paths.empty() ? std::string() : paths.front();
      out.problem = "住所の郵便番号データ（KEN_ALL.CSV か utf_ken_all.csv）も指定してください";
      return out;
    }
    std::tm day{};
    char date[16] = {};
    // If localtime_r fails, the date stays empty and the builder is given an empty date.
    if (::localtime_r(&newest, &day) != nullptr) {
      std::strftime(date, sizeof date, "%Y-%m-%d", &day);
    }
    builder.setDate(date);
    // rows is set only after a successful write, so it stays 0 on every failure.
    if (writeTable(builder.bytes(), destination, out)) out.rows = builder.size();
  } catch (const std::bad_alloc&) {
    // Nothing was written: the writer puts the table in place only when it is whole.
    out.outOfMemory = true;
  }
  return out;
}

}  // namespace pomeki::postcode
