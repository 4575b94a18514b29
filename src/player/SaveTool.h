#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// `slots save ...` for players and support:
//   show [FILE]       the save as JSON on standard output
//   import JSON OUT   a save written from such JSON
//   check [FILE]      exit 0 for a sound save, 1 with the reason otherwise
// FILE defaults to the game's own save. `args` are the words after "save". Exit codes: 0 done,
// 1 the save or the JSON is unusable (the reason goes to `err`), 2 a usage error.
int RunSaveCommand(const std::vector<std::string>& args, const std::string& defaultSavePath);
int RunSaveCommand(const std::vector<std::string>& args, const std::string& defaultSavePath, std::ostream& out, std::ostream& err);
