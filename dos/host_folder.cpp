#include "dos/host_folder.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>

namespace dos {
namespace {

bool sameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

bool inside(const std::string& root, const std::string& path) {
  if (path == root) return true;
  return path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
         (root.back() == '/' || path[root.size()] == '/');
}

// The entry of `dir` named `name` ignoring case, or empty.
std::string matchInDirectory(const std::string& dir, const std::string& name) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return {};
  std::vector<std::string> matches;
  while (dirent* e = ::readdir(d)) {
    std::string entry = e->d_name;
    if (entry == "." || entry == "..") continue;
    if (sameIgnoringCase(entry, name)) matches.push_back(entry);
  }
  ::closedir(d);
  if (matches.empty()) return {};
  if (std::find(matches.begin(), matches.end(), name) != matches.end()) return name;
  std::sort(matches.begin(), matches.end());
  return matches.front();
}

}  // namespace

Result<HostEntry> findOnHost(const std::string& root, const std::vector<std::string>& components) {
  using R = Result<HostEntry>;
  std::string dir = root;
  for (size_t i = 0; i < components.size(); ++i) {
    const bool last = i + 1 == components.size();
    std::string found = matchInDirectory(dir, components[i]);
    if (found.empty()) {
      if (!last) return R::failure(DosError::pathNotFound);
      HostEntry e;
      e.host_path = dir + "/" + components[i];
      return R::success(e);
    }
    std::string candidate = dir + "/" + found;
    char real[PATH_MAX];
    // A link that points nowhere cannot be followed safely: creating through
    // it would make a file wherever it points.
    if (::realpath(candidate.c_str(), real) == nullptr || !inside(root, real))
      return R::failure(DosError::accessDenied);
    struct stat st {};
    if (::stat(real, &st) != 0) return R::failure(DosError::accessDenied);
    if (!last) {
      if (!S_ISDIR(st.st_mode)) return R::failure(DosError::pathNotFound);
      dir = real;
      continue;
    }
    HostEntry e;
    e.host_path = real;
    e.exists = true;
    e.is_directory = S_ISDIR(st.st_mode);
    return R::success(e);
  }
  HostEntry e;  // the drive's root itself
  e.host_path = root;
  e.exists = true;
  e.is_directory = true;
  return R::success(e);
}

}  // namespace dos
