#pragma once

#include "uPzHostServices.h"

/// The desktop's shell: opens files, folders and addresses with their handlers (the
/// desktop's URL opener), and names the documents folder.
class TPzQtShell : public TPosixShell {
public:
  /// A path (absolute, or naming an existing file) opens as a local file; anything else
  /// is taken as an address ("www.example.org" becomes an http address). An empty or
  /// unusable target answers false.
  bool Open(const std::string &target) override;
  /// The desktop's documents folder when it exists, else the home folder.
  std::string DocumentsFolder() override;
};
