/*
 * Creates temporary files and sees to their deletion. WriteTempFile draws a free name, creates the
 * file and lists it; Purge, run by both constructor and destructor, deletes what is listed and
 * keeps the names it could not delete. With a configuration store the lists are saved there as
 * comma text after each change, so files left over from one run can be deleted by the next.
 */
#include "uPzTemporaryFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "uPzConfig.h"
#include "uPzHostServices.h"
#include "uPzRandom.h"

namespace {

// A link counts as the file itself, whether or not it leads anywhere.
bool FileExists(const std::string &name) {
  struct stat st;
  return lstat(name.c_str(), &st) == 0;
}

// A name that is free at the moment of drawing may be taken before the file is made;
// WriteTempFile creates it exclusively and draws again then. Both loops are bounded, so
// a folder full of such names ends in the error box rather than in a hang.
constexpr int kMaxDraws = 4 * 65535;
constexpr int kMaxCreateAttempts = 16;

// A single write may take fewer bytes than asked for: if 6 of 10 go out, the pointer moves on by 6
// and the loop writes the other 4. A size of 0 succeeds without writing.
bool WriteAll(int fd, const void *data, size_t size) {
  const auto *p = static_cast<const uint8_t *>(data);
  while (size > 0) {
    const ssize_t n = write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    p += n;
    size -= size_t(n);
  }
  return true;
}

} // namespace

std::string PzCommaText(const std::vector<std::string> &names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i)
      text += ',';
    const std::string &name = names[i];
    // Quotes inside a quoted name are doubled, so a"b becomes "a""b". An empty name is written as
    // "", which PzSplitCommaText drops again.
    if (name.empty() || name.find_first_of(" ,\"") != std::string::npos) {
      text += '"';
      for (char c : name) {
        if (c == '"')
          text += '"';
        text += c;
      }
      text += '"';
    } else {
      text += name;
    }
  }
  return text;
}

std::vector<std::string> PzSplitCommaText(std::string_view text) {
  std::vector<std::string> names;
  size_t i = 0;
  while (i < text.size()) {
    std::string name;
    // A quote opens a quoted name only as the first character of an entry. Spaces are kept, so the
    // text a, b gives "a" and " b".
    if (text[i] == '"') {
      ++i;
      while (i < text.size()) {
        if (text[i] == '"') {
          // Two quotes in a row stand for one quote in the name; a single one ends it.
          if (i + 1 < text.size() && text[i + 1] == '"') {
            name += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        name += text[i++];
      }
      // Anything between the closing quote and the next comma belongs to no name.
      while (i < text.size() && text[i] != ',')
        ++i;
    } else {
      while (i < text.size() && text[i] != ',')
        name += text[i++];
    }
    if (!name.empty())
      names.push_back(std::move(name));
    if (i < text.size())
      ++i; // the comma
  }
  return names;
}

TPzTemporaryFiles::TPzTemporaryFiles(TPzCustomConfig *config) : FConfig(config) {
  // The stored lists must be read before Purge, which writes the lists back and would otherwise
  // replace them with empty ones.
  ReadLists();
  Purge();
}

TPzTemporaryFiles::~TPzTemporaryFiles() {
  try {
    Purge();
  } catch (...) {
  }
}

std::string TPzTemporaryFiles::TempFolder() const {
  std::string folder;
  if (FConfig)
    folder = FConfig->GetString("TemporaryFolder", "");
  if (folder.empty()) {
    IShell *shell = HostServices().Shell;
    folder = shell ? shell->TempFolder() : "/tmp/";
  }
  if (folder.back() != '/')
    folder += '/';
  return folder;
}

std::string TPzTemporaryFiles::NewTempName(std::string_view extension) {
  // The name below gets its own dot, so ".wav" and "wav" both end in ".wav".
  if (!extension.empty() && extension.front() == '.')
    extension.remove_prefix(1);
  const std::string folder = TempFolder();
  std::string name;
  for (int draw = 0; draw < kMaxDraws; ++draw) {
    name = folder + "0_" + std::to_string(Random(65535)) + "." + std::string(extension);
    if (!FileExists(name))
      return name;
  }
  // Reached only when every draw hit a taken name. That last name is returned all the same, and
  // the exclusive creation in WriteTempFile refuses it.
  return name;
}

std::string TPzTemporaryFiles::WriteTempFile(std::string_view extension, const void *data,
                                             size_t size) {
  for (int attempt = 0; attempt < kMaxCreateAttempts; ++attempt) {
    const std::string name = NewTempName(extension);
    // Exclusive creation: never write through a file or link someone else put there.
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      // Only a name taken in the meantime is worth another draw; other errors, such as a missing
      // folder, go straight to the error box.
      if (errno == EEXIST)
        continue;
      break;
    }
    const bool written = WriteAll(fd, data, size);
    // The descriptor is closed even after a failed write, and a failing close counts as a failed
    // write, since some errors show up only there. The incomplete file is then removed.
    const bool closed = close(fd) == 0;
    if (!written || !closed) {
      unlink(name.c_str());
      break;
    }
    AddFile(name);
    return name;
  }
  if (IDialogs *dialogs = HostServices().Dialogs)
    dialogs->MessageBox("Error creating temporary file", "", TMsgDlgType::mtError, mbOK);
  return std::string();
}

void TPzTemporaryFiles::AddFile(const std::string &fileName) {
  FDeleteList.push_back(fileName);
  WriteLists();
}

void TPzTemporaryFiles::AddFolder(const std::string &folderName) {
  FDeleteFolders.push_back(folderName);
  WriteLists();
}

void TPzTemporaryFiles::Purge() {
  // A name leaves the list when nothing exists under it or its deletion succeeds. Files go before
  // folders because rmdir removes only empty folders.
  std::erase_if(FDeleteList, [](const std::string &name) {
    return !FileExists(name) || unlink(name.c_str()) == 0;
  });
  std::erase_if(FDeleteFolders, [](const std::string &name) {
    return !FileExists(name) || rmdir(name.c_str()) == 0;
  });
  WriteLists();
}

void TPzTemporaryFiles::ReadLists() {
  if (!FConfig)
    return;
  FDeleteList = PzSplitCommaText(FConfig->GetString("deletelist", ""));
  FDeleteFolders = PzSplitCommaText(FConfig->GetString("deletefolder", ""));
}

void TPzTemporaryFiles::WriteLists() {
  if (!FConfig)
    return;
  FConfig->SetString("DeleteList", PzCommaText(FDeleteList));
  FConfig->SetString("DeleteFolder", PzCommaText(FDeleteFolders));
}
