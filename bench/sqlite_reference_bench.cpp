// The reference for the write groups' cost: SQLite making the employee add's row changes (an
// .EMP, .WRK, .YTD and .BAK record added, counters record 1 rewritten) as one transaction in one
// database, durable as a group is (synchronous=FULL), in its rollback journal modes PERSIST (the
// journal kept and its header cleared, as the groups do) and DELETE, beside the files of
// write_group_bench.cpp under $TMPDIR (or /tmp). Built only where SQLite's headers are found:
// nothing of the product uses it.
#ifdef KORVALDEN_BENCH_SQLITE
#include <benchmark/benchmark.h>

#include <string>

#include "sqlite_reference.h"

namespace {

void add_employees(benchmark::State& state, const char* journal_mode) {
    bench_sqlite::Database db(journal_mode);
    if (!db.ok()) return state.SkipWithError("cannot make the database");
    const std::string employee(281, 'E'), ytd(458, ' ');
    long long n = 0;
    for (auto _ : state) {
        if (n == 2000) {  // as the group benchmark starts its files again
            state.PauseTiming();
            db.reset();
            n = 0;
            state.ResumeTiming();
        }
        ++n;
        if (!db.add(n, employee, ytd)) return state.SkipWithError("add failed");
    }
}

void BM_SqliteEmployeeAdd_Persist(benchmark::State& state) {
    add_employees(state, "PERSIST");
}
void BM_SqliteEmployeeAdd_Delete(benchmark::State& state) {
    add_employees(state, "DELETE");
}
BENCHMARK(BM_SqliteEmployeeAdd_Persist)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SqliteEmployeeAdd_Delete)->Unit(benchmark::kMicrosecond);

}  // namespace
#endif
