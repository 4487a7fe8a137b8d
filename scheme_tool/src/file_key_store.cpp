/*
 * Each operation is a full pass over the text file: load() parses it into keys_, the operation
 * searches or edits that copy, and a change goes out again through save(). Only the file's path
 * and the root name carry meaning between calls, so what another program wrote is seen by the next
 * call. A failed load() ends the operation before anything is written, which leaves a file that
 * does not parse as it was. escapedText() and unquote() must stay a matching pair, since save()
 * writes with one and load() reads with the other.
 */
#include "file_key_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "system_messages.h"

namespace linkbinder {
namespace {

// load() skips this as a '#' line. Other comments in the file are lost at the next save, which
// writes just this one.
constexpr char kHeader[] = "# Key store: each key with its full path, then its values (name, data).";

// Folds only ASCII A to Z, whatever the locale: 'Q' equals 'q', while bytes above 0x7f must match
// exactly.
bool equalIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// A line feed becomes \x0a, so a text never spans lines and load() can split the file at line
// feeds. The loop variable is unsigned because byte 0xc3 must give the indexes 12 and 3 ("\xc3");
// a signed char could give a negative one.
std::string escapedText(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '\\' || c == '"') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c > 0x7e) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xf];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// Takes capitals too, though escapedText() writes small letters, so hand-edited files also parse.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads one quoted text at position, moving past it; nothing when malformed.
std::optional<std::string> unquote(std::string_view line, size_t& position) {
  while (position < line.size() && line[position] == ' ') ++position;
  if (position >= line.size() || line[position] != '"') return std::nullopt;
  std::string text;
  for (++position; position < line.size(); ++position) {
    const char c = line[position];
    if (c == '"') {
      ++position;
      return text;
    }
    if (c != '\\') {
      text += c;
      continue;
    }
    if (++position >= line.size()) return std::nullopt;
    if (line[position] == '\\' || line[position] == '"') {
      // Needs both digits inside the line. The step of 2 stops on the second digit and the loop's
      // own increment moves past it.
      text += line[position];
    } else if (line[position] == 'x' && position + 2 < line.size() && hexDigit(line[position + 1]) >= 0 &&
               hexDigit(line[position + 2]) >= 0) {
      text += static_cast<char>(hexDigit(line[position + 1]) * 16 + hexDigit(line[position + 2]));
      position += 2;
    } else {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// Makes the directory and its missing parents, private to the user.
SystemError makeDirectories(const std::filesystem::path& directory) {
  if (directory.empty()) return kSuccess;
  struct stat status;
  // Something other than a directory at this path is reported here, before a file is created below
  // it.
  if (::stat(directory.c_str(), &status) == 0) return S_ISDIR(status.st_mode) ? kSuccess : kPathNotFound;
  if (errno != ENOENT) return errorFromErrno(errno);
  // The root directory is its own parent, so the comparison keeps the recursion from running
  // forever.
  if (directory.has_parent_path() && directory.parent_path() != directory) {
    if (SystemError made = makeDirectories(directory.parent_path()); made != kSuccess) return made;
  }
  // EEXIST is accepted because another process may have made the directory since the stat call.
  if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) return errorFromErrno(errno);
  return kSuccess;
}

}  // namespace

FileKeyStore::FileKeyStore(std::filesystem::path file, std::string root)
    : file_(std::move(file)), root_(std::move(root)) {}

std::string FileKeyStore::fullPath(std::string_view path) const {
  std::string full = root_;
  if (!path.empty()) full.append("\\").append(path);
  return full;
}

// The pointer goes into keys_ and is good only until the next load() or added key.
FileKeyStore::Key* FileKeyStore::find(std::string_view fullPath) {
  for (Key& key : keys_) {
    if (equalIgnoringCase(key.path, fullPath)) return &key;
  }
  return nullptr;
}

SystemError FileKeyStore::load() {
  keys_.clear();
  std::FILE* in = std::fopen(file_.c_str(), "rb");
  // A missing file counts as an empty store, so the first createKey() can start from nothing.
  if (!in) return errno == ENOENT ? kSuccess : errorFromErrno(errno);
  std::string bytes;
  char buffer[4096];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;) bytes.append(buffer, got);
  // fread returns 0 both at the end and on an error; without this check a half-read file would
  // pass for a whole store and be saved back shortened.
  const bool failed = std::ferror(in) != 0;
  std::fclose(in);
  if (failed) return kIoDevice;

  std::istringstream lines(bytes);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    size_t position = 0;
    if (line.starts_with("key ")) {
      position = 4;
      auto path = unquote(line, position);
      if (!path) return kInvalidData;
      keys_.push_back(Key{std::move(*path), {}});
    } else if (line.starts_with("value ") && !keys_.empty()) {
      position = 6;
      auto name = unquote(line, position);
      auto data = name ? unquote(line, position) : std::nullopt;
      if (!data) return kInvalidData;
      keys_.back().values.push_back(Value{std::move(*name), std::move(*data)});
    } else {
      return kInvalidData;
    }
  }
  return kSuccess;
}

SystemError FileKeyStore::save() const {
  if (SystemError made = makeDirectories(file_.parent_path()); made != kSuccess) return made;
  std::ostringstream text;
  text << kHeader << '\n';
  for (const Key& key : keys_) {
    text << "key " << escapedText(key.path) << '\n';
    for (const Value& value : key.values) text << "value " << escapedText(value.name) << ' ' << escapedText(value.data) << '\n';
  }
  const std::string bytes = text.str();

  // Same directory, because rename cannot cross file systems. mkstemp fills in the X's in place
  // and creates the file for its owner only.
  std::string temporary = file_.string() + ".XXXXXX";
  const int out = ::mkstemp(temporary.data());
  if (out < 0) return errorFromErrno(errno);
  size_t written = 0;
  errno = 0;
  while (written < bytes.size()) {
    const ssize_t now = ::write(out, bytes.data() + written, bytes.size() - written);
    if (now < 0 && errno == EINTR) continue;
    if (now <= 0) break;
    written += static_cast<size_t>(now);
  }
  // A write that returns 0 may leave errno at 0, so EIO stands in; otherwise a short file would
  // count as success.
  int error = written == bytes.size() ? 0 : (errno ? errno : EIO);
  // The data must reach the disk before the rename, or a crash could leave the final name on an
  // incomplete file.
  if (error == 0 && ::fsync(out) != 0) error = errno;
  if (::close(out) != 0 && error == 0) error = errno;
  if (error == 0 && std::rename(temporary.c_str(), file_.c_str()) != 0) error = errno;
  if (error != 0) ::unlink(temporary.c_str());
  return errorFromErrno(error);
}

SystemError FileKeyStore::openKey(std::string_view path) {
  if (SystemError loaded = load(); loaded != kSuccess) return loaded;
  return find(fullPath(path)) ? kSuccess : kFileNotFound;
}

SystemError FileKeyStore::createKey(std::string_view path) {
  if (SystemError loaded = load(); loaded != kSuccess) return loaded;
  const std::string full = fullPath(path);
  bool changed = false;
  // For "A\B\C" under HKEY_CLASSES_ROOT, end is 17, 19 and 21: the root alone is skipped, then
  // "...\A" and "...\A\B" are added if missing. The full path has no backslash after it and is
  // handled below the loop.
  for (size_t end = root_.size(); end != std::string::npos; end = full.find('\\', end + 1)) {
    const std::string_view prefix = std::string_view(full).substr(0, end);
    if (prefix.size() > root_.size() && !find(prefix)) {
      keys_.push_back(Key{std::string(prefix), {}});
      changed = true;
    }
  }
  if (!find(full)) {
    keys_.push_back(Key{full, {}});
    changed = true;
  }
  // An existing key causes no write at all.
  return changed ? save() : kSuccess;
}

SystemError FileKeyStore::setValue(std::string_view path, std::string_view name, std::string_view data) {
  if (SystemError loaded = load(); loaded != kSuccess) return loaded;
  Key* key = find(fullPath(path));
  if (!key) return kFileNotFound;
  for (Value& value : key->values) {
    // A match in another case replaces the data but keeps the name as first spelled.
    if (equalIgnoringCase(value.name, name)) {
      value.data = data;
      return save();
    }
  }
  key->values.push_back(Value{std::string(name), std::string(data)});
  return save();
}

std::optional<std::string> FileKeyStore::value(std::string_view path, std::string_view name) {
  if (load() != kSuccess) return std::nullopt;
  const Key* key = find(fullPath(path));
  if (!key) return std::nullopt;
  for (const Value& value : key->values) {
    if (equalIgnoringCase(value.name, name)) return value.data;
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> defaultStoreFile() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // An empty variable fails the '/' test as well and so counts as unset.
  if (config && config[0] == '/') return std::filesystem::path(config) / "registry.txt";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::filesystem::path(home) / ".config" / "registry.txt";
  return std::nullopt;
}

}  // namespace linkbinder
