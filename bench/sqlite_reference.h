// SQLite making the employee add's row changes (an .EMP, .WRK, .YTD and .BAK record added,
// counters record 1 rewritten) as one transaction in one database, durable as a write group is
// (synchronous=FULL), in a rollback journal mode (PERSIST: the journal kept and its header
// cleared, as the groups do; DELETE, SQLite's own choice), in a folder of its own under $TMPDIR
// (or /tmp). The reference of the write groups' benchmarks; nothing of the product uses SQLite.
#pragma once

#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace bench_sqlite {

class Database {
  public:
    explicit Database(const char* journal_mode) {
        std::string pattern = (std::filesystem::temp_directory_path() / "sqlite_bench.XXXXXX");
        if (::mkdtemp(pattern.data()) == nullptr) return;
        folder_ = pattern;
        if (sqlite3_open((folder_ + "/company.db").c_str(), &db_) != SQLITE_OK) return;
        ok_ = exec(std::string("PRAGMA journal_mode=") + journal_mode) &&
              exec("PRAGMA synchronous=FULL") && reset();
    }
    ~Database() {
        sqlite3_finalize(count_);
        if (db_) sqlite3_close(db_);
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    bool ok() const { return ok_; }

    // No employees: every table empty, the counters blank.
    bool reset() {
        return exec(
            "DROP TABLE IF EXISTS emp; DROP TABLE IF EXISTS wrk; DROP TABLE IF EXISTS ytd;"
            "DROP TABLE IF EXISTS bak; DROP TABLE IF EXISTS counters;"
            "CREATE TABLE emp(n INTEGER PRIMARY KEY, record BLOB);"
            "CREATE TABLE wrk(n INTEGER PRIMARY KEY, record BLOB);"
            "CREATE TABLE ytd(n INTEGER PRIMARY KEY, record BLOB);"
            "CREATE TABLE bak(n INTEGER PRIMARY KEY, record BLOB);"
            "CREATE TABLE counters(n INTEGER PRIMARY KEY, record BLOB);"
            "INSERT INTO counters VALUES (1, zeroblob(12));");
    }

    // The add's five row changes, committed.
    bool add(long long n, const std::string& employee, const std::string& ytd) {
        if (!exec("BEGIN")) return false;
        for (const char* table : {"emp", "wrk"})
            if (!insert(table, n, employee)) return false;
        for (const char* table : {"ytd", "bak"})
            if (!insert(table, n, ytd)) return false;
        if (!count_ && sqlite3_prepare_v2(db_, "UPDATE counters SET record = ?1 WHERE n = 1", -1,
                                          &count_, nullptr) != SQLITE_OK)
            return false;
        const std::string counter = std::to_string(n % 100000) + "          ";
        sqlite3_bind_blob(count_, 1, counter.data(), 12, SQLITE_STATIC);
        const bool counted = sqlite3_step(count_) == SQLITE_DONE;
        sqlite3_reset(count_);
        return counted && exec("COMMIT");
    }

  private:
    bool exec(const std::string& sql) {
        return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    bool insert(const char* table, long long n, const std::string& record) {
        sqlite3_stmt* statement = nullptr;
        const std::string sql = std::string("INSERT INTO ") + table + " VALUES (?1, ?2)";
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            return false;
        sqlite3_bind_int64(statement, 1, n);
        sqlite3_bind_blob(statement, 2, record.data(), static_cast<int>(record.size()),
                          SQLITE_STATIC);
        const bool done = sqlite3_step(statement) == SQLITE_DONE;
        sqlite3_finalize(statement);
        return done;
    }

    std::string folder_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* count_ = nullptr;
    bool ok_ = false;
};

}  // namespace bench_sqlite
