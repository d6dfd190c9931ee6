#pragma once

#include <filesystem>
#include <string>

namespace discwriter::testing {

// A suite installation of one test: a private folder with an installation
// folder (registered in a machine registry of its own) and an empty working
// folder that becomes the current folder. Everything is put back afterwards.
class SuiteFolders {
 public:
  SuiteFolders();
  ~SuiteFolders();
  SuiteFolders(const SuiteFolders&) = delete;
  SuiteFolders& operator=(const SuiteFolders&) = delete;

  std::filesystem::path Installation() const { return root_ / "orvane"; }
  std::filesystem::path Work() const { return root_ / "work"; }
  std::filesystem::path Root() const { return root_; }

  // Writes "orvane.inf" into the installation folder (or the working folder).
  void WriteOrvaneInf(const std::string& text) const;
  void WriteOrvaneInfInWork(const std::string& text) const;
  // Forgets the installation folder: the registry names none.
  void Unregister() const;

 private:
  std::filesystem::path root_;
  std::filesystem::path previousFolder_;
  std::string previousRegistry_;
  bool hadRegistry_ = false;
};

void WriteFile(const std::filesystem::path& path, const std::string& bytes);
std::string ReadFile(const std::filesystem::path& path);

// Sections [RecorderN] for orvane.inf, one call per recorder.
std::string RecorderSection(int index, const std::string& name, const std::string& type, int port,
                            const std::string& more = "");

}  // namespace discwriter::testing
