// A private profile file (ZEPH.INI): sections of "key=value" lines. Section and key names match
// without regard to case; values lose surrounding blanks and one pair of surrounding double
// quotes. Lines starting with ';' are comments. Writing keeps every other line of the file as
// it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class ProfileFile {
 public:
  explicit ProfileFile(std::string path) : path_(std::move(path)) {}

  const std::string& Path() const { return path_; }

  // The key's value, or nothing when the file, the section or the key does not exist.
  std::optional<std::string> Find(std::string_view section, std::string_view key) const;
  std::string GetString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
  // The value read as a decimal integer (leading digits, optional '-'); the default when
  // the key is absent, 0 when the value does not start with a number.
  int GetInt(std::string_view section, std::string_view key, int defaultValue) const;

  // Sets the key's value, adding the key, the section or the file (and its folder) as
  // needed. Returns false when the file could not be written.
  bool WriteString(std::string_view section, std::string_view key, std::string_view value);

 private:
  std::string path_;
};

// Where the program's settings file is: the file named by the environment variable ZEPH_INI
// when set, else ZEPH.INI in the user's configuration folder ($XDG_CONFIG_HOME, else
// ~/.config, subfolder "zeph"). The program opens its ProfileFile on this path once.
std::string DefaultProfilePath();
