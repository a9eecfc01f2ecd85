#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "files/file_error.h"
#include "postcode/postcode_table.h"

namespace pomeki::postcode {

// The user's own table, rebuilt from the postal service's files: $XDG_DATA_HOME (else
// ~/.local/share) /pomeki/postcodes.table; empty when neither folder is known.
std::string userTablePath();

// The table installed with a program in `programFolder` (<prefix>/bin):
// <prefix>/share/pomeki/postcodes.table.
std::string installedTablePath(const std::string& programFolder);

// The places a table is looked for, in order: the user's, the installed one, the build tree's.
std::vector<std::string> tablePlaces();

// The table in use: opened from the first place that holds a file or a link. A damaged file, one
// that is no regular file, or a link that leads nowhere is not passed over for the next place
// (the user would not learn that theirs is not used): the table is then none and `error` says
// why.
struct FoundTable {
  std::unique_ptr<Table> table;
  std::string path;   // the file opened; empty when no place holds one
  std::string error;  // why the file at `path` could not be used
};
FoundTable findTable(const std::vector<std::string>& places);

// The table of this program, looked for in tablePlaces() once, on first use.
const FoundTable& programTable();
// Looks for the program's table again, after the user's was rebuilt. What programTable() gave
// before is gone: call it only where nothing else holds the table.
const FoundTable& reloadProgramTable();

// Builds a table from the postal service's files (KEN_ALL.CSV or utf_ken_all.csv, and
// optionally JIGYOSYO.CSV, told apart by their column count), dated by the newest file's
// modification date, and writes it to `destination` through the atomic writer, making its
// folder. The files are read a piece at a time: what the rebuild holds is the table's rows and
// a few pieces, whatever the files' size. On any error, a shortage of memory too, `destination`
// is left as it was.
struct Rebuilt {
  std::size_t rows = 0;                                  // the rows of the table written
  std::string path;                                      // the file (or folder) at fault
  files::FileError readError = files::FileError::None;   // `path` could not be read
  std::string problem;                                   // `path` holds what is no postal data
  files::FileError writeError = files::FileError::None;  // `path` could not be written
  int writeCause = 0;        // the system's error number behind writeError, when known
  bool outOfMemory = false;  // memory ran out before the table was written
  bool ok() const {
    return readError == files::FileError::None && problem.empty() &&
           writeError == files::FileError::None && !outOfMemory;
  }
};
Rebuilt rebuildTable(const std::vector<std::string>& files, const std::string& destination);

// The largest postal file read (KEN_ALL.CSV is about 12 MB, JIGYOSYO.CSV about 2 MB).
inline constexpr std::size_t kPostalFileLimit = 256u << 20;

}  // namespace pomeki::postcode
