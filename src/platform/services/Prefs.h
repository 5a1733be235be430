// Player preferences: small typed key/value pairs kept in an SQLite file in the data folder.
// Every write is on disk when the call returns (or when its write group ends). Nothing here
// throws; failures are logged.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace aegis {

class Prefs {
 public:
  // Uses `dir`/prefs.db (creating the folder). A damaged store is moved aside and replaced by an
  // empty one; if no file can be used the store lives in memory. Returns true when on disk.
  // Entries of the store used before (the in-memory one, or another file) are not carried over.
  static bool Open(const std::filesystem::path& dir);
  // Back to an empty in-memory store, which is also what is used before Open.
  static void Close();

  // A read with a type other than the stored one returns `defaultValue` and keeps the entry.
  static int GetInt(std::string_view key, int defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.f);
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");

  // Setters replace any entry of the key, whatever its type; false when the write failed.
  static bool SetInt(std::string_view key, int value);
  static bool SetFloat(std::string_view key, float value);
  static bool SetString(std::string_view key, std::string_view value);

  static bool HasKey(std::string_view key);
  static bool DeleteKey(std::string_view key);
  static bool DeleteAll();
  // Writes are durable already; kept for callers that like an explicit save point.
  static void Save() {}

  // Groups the writes made while it lives into one transaction (BEGIN IMMEDIATE ... COMMIT), so
  // that a kill in between leaves all of them or none. Groups nest: an inner one joins the
  // outermost, which commits. A group left by an exception, or one of whose writes failed, is
  // rolled back whole. Closing the store while a group is open rolls it back too.
  class WriteGroup {
   public:
    WriteGroup();
    ~WriteGroup();
    WriteGroup(const WriteGroup&) = delete;
    WriteGroup& operator=(const WriteGroup&) = delete;

   private:
    int _uncaught;
    unsigned _store;  // which opening of the store the group belongs to
  };
  // True while a group is open.
  static bool InWriteGroup();

  // File in use, empty while in memory.
  static std::filesystem::path FilePath();
  // Full integrity check of the database in use (slow; for tools and tests).
  static bool IntegrityOk();
};

}  // namespace aegis
