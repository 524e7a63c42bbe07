#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class TPzCustomConfig;

/// Temporary files named "0_<random>.<ext>" in the temporary folder, and the lists of
/// files and folders still to delete. With a configuration store the lists survive the
/// run there ("DeleteList", "DeleteFolder") and are purged at the next start.
class TPzTemporaryFiles {
public:
  /// Reads the lists from the store (when given), purges them and writes them back.
  explicit TPzTemporaryFiles(TPzCustomConfig *config = nullptr);
  /// Purges.
  ~TPzTemporaryFiles();
  TPzTemporaryFiles(const TPzTemporaryFiles &) = delete;
  TPzTemporaryFiles &operator=(const TPzTemporaryFiles &) = delete;

  /// The store's "TemporaryFolder" when not empty, else the system's temporary folder;
  /// always with a trailing "/".
  std::string TempFolder() const;
  /// A name "0_<0..65534>.<extension>" in the temporary folder that is not taken yet;
  /// one leading "." of the extension is dropped.
  std::string NewTempName(std::string_view extension);
  /// Writes the bytes to a new temporary file and lists it for deletion. On failure an
  /// error box "Error creating temporary file" is shown and the answer is empty.
  std::string WriteTempFile(std::string_view extension, const void *data, size_t size);

  void AddFile(const std::string &fileName);
  void AddFolder(const std::string &folderName);
  /// Deletes the listed files and folders that exist; those that cannot be deleted stay
  /// listed, missing ones leave the list. Writes the lists to the store.
  void Purge();

  const std::vector<std::string> &DeleteList() const { return FDeleteList; }
  const std::vector<std::string> &DeleteFolders() const { return FDeleteFolders; }

private:
  void ReadLists();
  void WriteLists();

  std::vector<std::string> FDeleteList;
  std::vector<std::string> FDeleteFolders;
  TPzCustomConfig *FConfig;
};

/// Comma-separated text of names; a name with a space, comma or quote is quoted.
std::string PzCommaText(const std::vector<std::string> &names);
/// The names of comma-separated text (quoted names may hold commas and spaces).
std::vector<std::string> PzSplitCommaText(std::string_view text);
