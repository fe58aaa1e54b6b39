// The ledger of money operations (see ledger.h): its lines, the moves of a group, the opening,
// and the verifier that checks the chain and replays the ledger against the files.
#include "common/ledger.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "common/emp.h"
#include "common/emp_layout.h"
#include "common/journal.h"
#include "common/layout.h"
#include "common/money.h"
#include "common/names.h"
#include "common/payroll_records.h"
#include "platform/sha256.h"

namespace common {

namespace {

using platform::Result;
using platform::Status;
namespace dos_error = platform::dos_error;
using ledger::Book;

// The figures of a year-to-date record, one per field of its layout, in that order: money in
// whole cents, the weeks in whole weeks.
constexpr std::size_t kFigureCount = 69;
using Figures = std::array<long long, kFigureCount>;

// A ledger line may name no more records than the counters can count.
constexpr std::int64_t kMostRecords = 99999;
constexpr std::size_t kDigestLength = 64;

std::size_t ytd_length() {
    return ytd::layout().length();
}
std::size_t chk_length() {
    return chk::layout().length();
}

const std::vector<std::string>& figure_names() {
    static const std::vector<std::string> kNames = [] {
        const char* const groups[] = {"GROSS", "FED",   "STATE", "SDI", "FICA",
                                      "TIPS",  "MEALS", "FUTA",  "SUI"};
        std::vector<std::string> names;
        for (const char* group : groups)
            for (int column = 1; column <= ytd::kYear; ++column)
                names.push_back(group + std::to_string(column));
        for (int quarter = 1; quarter <= 4; ++quarter)
            names.push_back("WEEKS" + std::to_string(quarter));
        for (int k = 1; k <= 4; ++k)
            for (int column = 1; column <= ytd::kYear; ++column)
                names.push_back("DED" + std::to_string(k) + "_" + std::to_string(column));
        return names;
    }();
    return kNames;
}

bool is_weeks(std::size_t figure) {
    return ytd::layout().field(figure).encoding == Encoding::kText;
}

// A figure counts at most this far from 0 (a single can hold 10^38): the change of one stays
// within 16 digits, and no difference of two leaves a long long.
constexpr long long kLargestFigure = 999'999'999'999'999;

Figures figures_of(std::string_view bytes) {
    const Record record(ytd::layout(), bytes);
    Figures figures{};
    for (std::size_t i = 0; i < kFigureCount; ++i) {
        long long figure = 0;
        switch (record.layout().field(i).encoding) {
            case Encoding::kMoneyText:
                figure = whole_cents(record.number(i));
                break;
            case Encoding::kSingle:
                figure = whole_cents(record.single(i));
                break;
            default:  // the weeks
                figure = whole_number(record.number(i));
                break;
        }
        figures[i] = std::clamp(figure, -kLargestFigure, kLargestFigure);
    }
    return figures;
}

bool all_zero(const Figures& figures) {
    return std::all_of(figures.begin(), figures.end(), [](long long f) { return f == 0; });
}

std::string signed_number(long long n) {
    return (n < 0 ? "-" : "+") + std::to_string(n < 0 ? -static_cast<unsigned long long>(n)
                                                      : static_cast<unsigned long long>(n));
}

// "Y12:GROSS2=+51500,WEEKS2=+1", or "" when no figure differs.
std::string figure_moves(char letter, std::int64_t record, const Figures& before,
                         const Figures& after) {
    std::string moves;
    for (std::size_t i = 0; i < kFigureCount; ++i) {
        if (before[i] == after[i]) continue;
        moves += moves.empty() ? std::string(1, letter) + std::to_string(record) + ":" : ",";
        moves += figure_names()[i] + "=" + signed_number(after[i] - before[i]);
    }
    return moves;
}

std::string to_hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        hex += kDigits[b >> 4];
        hex += kDigits[b & 15];
    }
    return hex;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::optional<std::string> from_hex(std::string_view hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = hex_value(hex[i]), low = hex_value(hex[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

bool is_digits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Digits only, at most `most` of them.
std::optional<long long> whole(std::string_view text, std::size_t most = 18) {
    if (!is_digits(text) || text.size() > most) return std::nullopt;
    long long n = 0;
    for (char c : text) n = n * 10 + (c - '0');
    return n;
}

std::vector<std::string_view> split(std::string_view text, char by) {
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(by, from);
        parts.push_back(text.substr(from, at == std::string_view::npos ? at : at - from));
        if (at == std::string_view::npos) return parts;
        from = at + 1;
    }
}

std::string join(const std::vector<std::string>& parts, char by) {
    std::string text;
    for (const std::string& part : parts) {
        if (!text.empty()) text += by;
        text += part;
    }
    return text;
}

// The group's name as a field: printable characters, never the field separator.
std::string operation_field(std::string_view name) {
    std::string text;
    for (char c : name) text += (c < ' ' || c > '~' || c == '|') ? '?' : c;
    return text;
}

// Record n (from 1) of a file's bytes: `length` bytes, fewer for a short last one.
std::string_view record_of(std::string_view file, std::int64_t n, std::size_t length) {
    const auto from = static_cast<std::size_t>(n - 1) * length;
    return from < file.size() ? file.substr(from, length) : std::string_view();
}

std::int64_t records_in(std::size_t bytes, std::size_t length) {
    return static_cast<std::int64_t>((bytes + length - 1) / length);
}

// The number a field holds (an employee's 4 digits, a check's 5), "" when it holds none.
std::string number_field(std::string_view text, int width) {
    const long long number = whole_number(basic_val(text));
    return number > 0 ? zero_pad(number, width) : std::string();
}

void add_register_numbers(std::string_view record, std::set<std::string>& employees,
                          std::set<std::string>& checks) {
    const Record check(chk::layout(), record);
    if (std::string e = number_field(check.text(chk::employee_number), 4); !e.empty())
        employees.insert(e);
    if (std::string c = number_field(check.text(chk::check_number), 5); !c.empty())
        checks.insert(c);
}

std::string sha256(std::string_view text) {
    return platform::Sha256::of(text);
}

// --- a line read back ----------------------------------------------------------------------

// One move of a line.
struct Move {
    Book book = Book::kYearToDate;
    std::int64_t record = 0;                                 // 0 for a cut
    std::int64_t cut = 0;                                    // a cut: the records that stay
    std::vector<std::pair<std::size_t, long long>> figures;  // .YTD, .BAK: figure, change
    std::string bytes;                                       // .CHK: the record
};

struct Line {
    std::int64_t sequence = 0;
    std::string date, time, operation;
    std::vector<Move> moves;
    std::string before, digest;
    std::string_view signed_text;  // the line up to the "|" before the digest
};

bool is_digest(std::string_view text) {
    return text.size() == kDigestLength &&
           std::all_of(text.begin(), text.end(), [](char c) { return hex_value(c) >= 0; });
}

bool is_shape(std::string_view text, std::string_view shape) {
    if (text.size() != shape.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (shape[i] == '9' ? (text[i] < '0' || text[i] > '9') : text[i] != shape[i]) return false;
    return true;
}

std::optional<std::size_t> figure_named(std::string_view name) {
    const std::vector<std::string>& names = figure_names();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return i;
    return std::nullopt;
}

std::optional<long long> signed_whole(std::string_view text) {
    if (text.size() < 2 || (text[0] != '+' && text[0] != '-')) return std::nullopt;
    std::optional<long long> n = whole(text.substr(1), 16);
    if (!n) return std::nullopt;
    return text[0] == '-' ? -*n : *n;
}

std::optional<Move> decode_move(std::string_view text) {
    if (text.size() < 3) return std::nullopt;
    Move move;
    switch (text[0]) {
        case 'Y':
            move.book = Book::kYearToDate;
            break;
        case 'B':
            move.book = Book::kWorking;
            break;
        case 'C':
            move.book = Book::kRegister;
            break;
        default:
            return std::nullopt;
    }
    text.remove_prefix(1);
    if (text[0] == '#') {
        std::optional<long long> cut = whole(text.substr(1), 6);
        if (!cut || *cut > kMostRecords) return std::nullopt;
        move.cut = *cut;
        return move;
    }
    const std::size_t mark = text.find(move.book == Book::kRegister ? '=' : ':');
    std::optional<long long> record = whole(text.substr(0, mark), 6);
    if (mark == std::string_view::npos || !record || *record < 1 || *record > kMostRecords)
        return std::nullopt;
    move.record = *record;
    const std::string_view rest = text.substr(mark + 1);
    if (move.book == Book::kRegister) {
        std::optional<std::string> bytes = from_hex(rest);
        if (!bytes || bytes->empty() || bytes->size() > chk_length()) return std::nullopt;
        move.bytes = std::move(*bytes);
        return move;
    }
    for (std::string_view part : split(rest, ',')) {
        const std::size_t equals = part.find('=');
        if (equals == std::string_view::npos) return std::nullopt;
        std::optional<std::size_t> figure = figure_named(part.substr(0, equals));
        std::optional<long long> change = signed_whole(part.substr(equals + 1));
        if (!figure || !change) return std::nullopt;
        move.figures.emplace_back(*figure, *change);
    }
    return move;
}

std::optional<Line> decode_line(std::string_view text) {
    const std::vector<std::string_view> fields = split(text, '|');
    if (fields.size() != 9) return std::nullopt;
    Line line;
    std::optional<long long> sequence = whole(fields[0]);
    if (!sequence || !is_shape(fields[1], "99-99-9999") || !is_shape(fields[2], "99:99:99") ||
        !is_digest(fields[7]) || !is_digest(fields[8]))
        return std::nullopt;
    // The operation as the writer leaves it: nothing a report would send as a control byte.
    if (std::any_of(fields[3].begin(), fields[3].end(), [](char c) { return c < ' ' || c > '~'; }))
        return std::nullopt;
    for (std::size_t list : {4, 5})
        if (!fields[list].empty())
            for (std::string_view number : split(fields[list], ','))
                if (!whole(number, 5)) return std::nullopt;
    line.sequence = *sequence;
    line.date = std::string(fields[1]);
    line.time = std::string(fields[2]);
    line.operation = std::string(fields[3]);
    if (!fields[6].empty()) {
        for (std::string_view part : split(fields[6], ';')) {
            std::optional<Move> move = decode_move(part);
            if (!move) return std::nullopt;
            line.moves.push_back(std::move(*move));
        }
    }
    line.before = std::string(fields[7]);
    line.digest = std::string(fields[8]);
    line.signed_text = text.substr(0, text.size() - kDigestLength - 1);
    return line;
}

// The lines of a ledger's bytes, CR LF (or a lone LF) ended; a last line without an end counts.
std::vector<std::string_view> lines_of(std::string_view bytes) {
    std::vector<std::string_view> lines;
    std::size_t from = 0;
    while (from < bytes.size()) {
        std::size_t end = bytes.find('\n', from);
        const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(from, end - from);
        if (!line.empty() && line.back() == '\r' && end < bytes.size()) line.remove_suffix(1);
        lines.push_back(line);
        from = next;
    }
    return lines;
}

// --- replay ---------------------------------------------------------------------------------

// The files as the ledger says they are.
struct Books {
    std::map<std::int64_t, Figures> ytd, bak;
    std::vector<std::optional<std::string>> chk;  // by voucher - 1; a gap holds nothing
};

void apply(Books& books, const Move& move) {
    if (move.book == Book::kRegister) {
        if (move.record == 0) {
            if (static_cast<std::int64_t>(books.chk.size()) > move.cut)
                books.chk.resize(static_cast<std::size_t>(move.cut));
            return;
        }
        const auto at = static_cast<std::size_t>(move.record - 1);
        if (books.chk.size() <= at) books.chk.resize(at + 1);
        books.chk[at] = move.bytes;
        return;
    }
    auto& book = move.book == Book::kYearToDate ? books.ytd : books.bak;
    if (move.record == 0) {
        book.erase(book.upper_bound(move.cut), book.end());
        return;
    }
    Figures& figures = book.try_emplace(move.record, Figures{}).first->second;
    // A ledger made up to overflow stops at the end of the range (and differs from any file).
    for (const auto& [figure, change] : move.figures)
        if (__builtin_add_overflow(figures[figure], change, &figures[figure]))
            figures[figure] = change < 0 ? std::numeric_limits<long long>::min()
                                         : std::numeric_limits<long long>::max();
}

// --- the verifier -----------------------------------------------------------------------------

std::string base_name(const CommonBlock& block, std::string_view extension) {
    const std::string prefix =
        block.company_prefix.empty() ? std::string(kCompanyPrefix) : block.company_prefix;
    return prefix + "." + std::string(extension);
}

constexpr std::string_view kTooLong = "TOO LONG";

// The whole of a file; nothing when it is not there. Reads only: a missing file is not made.
// One longer than its name allows (journal::file_size_bound) is not read.
Result<std::optional<std::string>> read_file(const platform::Disk& disk, const CommonBlock& block,
                                             const std::string& dos) {
    Status present = disk.probe(dos);
    if (present.error() == dos_error::kFileNotFound || present.error() == dos_error::kPathNotFound)
        return std::optional<std::string>();
    if (!present) return present;
    Result<std::int64_t> length = disk.file_length(dos);
    if (!length) return length.status();
    const std::string prefix =
        block.company_prefix.empty() ? std::string(kCompanyPrefix) : block.company_prefix;
    const std::optional<std::int64_t> bound =
        journal::file_size_bound(dos.substr(block.data_path.size()), prefix);
    if (!bound || *length > *bound)
        return Status(dos_error::kBadRecordNumber, std::string(kTooLong));
    auto opened = disk.open_random(dos, 0);
    if (!opened) return opened.status();
    std::unique_ptr<platform::RandomFile> file = opened->release();
    std::string bytes;
    Status read = file->read_at(0, static_cast<std::size_t>(*length), bytes);
    if (!read) return read;
    return std::optional<std::string>(std::move(bytes));
}

std::string cents_text(long long cents) {
    const unsigned long long magnitude = cents < 0 ? -static_cast<unsigned long long>(cents)
                                                   : static_cast<unsigned long long>(cents);
    const std::string hundredths = std::to_string(magnitude % 100);
    return (cents < 0 ? "-" : "") + std::to_string(magnitude / 100) + "." +
           (hundredths.size() < 2 ? "0" : "") + hundredths;
}

std::string figure_text(std::size_t figure, long long value) {
    return is_weeks(figure) ? std::to_string(value) : cents_text(value);
}

// A register field as a report shows it.
std::string register_value(const Record& check, std::size_t field) {
    switch (check.layout().field(field).encoding) {
        case Encoding::kSingle:
            return cents_text(whole_cents(check.single(field)));
        case Encoding::kInt16:
            return std::to_string(check.int16(field));
        default: {
            std::string text;
            for (char c : rtrim(check.text(field))) text += (c < ' ' || c > '~') ? '?' : c;
            return "\"" + text + "\"";
        }
    }
}

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

class Verifier {
  public:
    Verifier(const platform::Disk& disk, const CommonBlock& block) : disk_(disk), block_(block) {}

    LedgerCheck run() {
        const std::string name = base_name(block_, kLedgerExtension);
        Result<std::optional<std::string>> ledger = read_file(disk_, block_, ledger_file(block_));
        const bool have_ledger = ledger && ledger->has_value() && !(*ledger)->empty();
        if (!ledger) {
            unreadable(name, ledger.status());
        } else if (have_ledger) {
            walk(**ledger, name, false, &books_);
        }
        closed_ledgers();
        if (ledger) compare(have_ledger);
        return std::move(check_);
    }

  private:
    void unreadable(const std::string& file, const Status& status) {
        LedgerFinding f;
        f.kind = LedgerFinding::Kind::kUnreadableFile;
        f.file = file;
        f.text = file + " CANNOT BE READ (ERROR " + std::to_string(status.error()) +
                 (status.context() == kTooLong ? ": TOO LONG)" : ")");
        check_.findings.push_back(std::move(f));
    }

    LedgerFinding line_finding(LedgerFinding::Kind kind, const std::string& file,
                               std::int64_t place, const Line* line) {
        LedgerFinding f;
        f.kind = kind;
        f.file = file;
        f.line = place;
        f.text = file + " LINE " + std::to_string(place);
        if (line) {
            f.sequence = line->sequence;
            f.operation = line->operation;
            f.text += " (#" + std::to_string(line->sequence) + " " + line->operation + ")";
        }
        return f;
    }

    // The chain of one ledger's bytes; its moves replayed into `books` when given. A closed
    // ledger may hold more than one year's ledger: each starts again at line #1.
    void walk(std::string_view bytes, const std::string& file, bool restarts, Books* books) {
        const std::vector<std::string_view> lines = lines_of(bytes);
        bool known = true;  // the line before was read: its digest and number are expected
        std::string before = ledger::kNoDigest;
        std::int64_t sequence = 1, place = 0, last_place = 0, last_sequence = 0;
        for (std::string_view text : lines) {
            ++place;
            std::optional<Line> line = decode_line(text);
            if (!line) {
                LedgerFinding f =
                    line_finding(LedgerFinding::Kind::kUnreadableLine, file, place, nullptr);
                f.text += ": NOT A LEDGER LINE - ITS MOVES ARE NOT COUNTED";
                check_.findings.push_back(std::move(f));
                known = false;
                continue;
            }
            const bool starts = line->sequence == 1 && line->before == ledger::kNoDigest;
            if (sha256(line->signed_text) != line->digest) {
                LedgerFinding f =
                    line_finding(LedgerFinding::Kind::kEditedLine, file, place, &*line);
                f.text += ": CHANGED SINCE IT WAS WRITTEN (ITS DIGEST DOES NOT MATCH ITS TEXT)";
                check_.findings.push_back(std::move(f));
            } else if (known && !(restarts && starts) &&
                       (line->before != before || line->sequence != sequence)) {
                LedgerFinding f =
                    line_finding(LedgerFinding::Kind::kBrokenLink, file, place, &*line);
                if (place == 1)
                    f.text += ": DOES NOT START THE LEDGER - A LINE REMOVED BEFORE IT";
                else
                    f.text += ": DOES NOT FOLLOW LINE " + std::to_string(last_place) + " (#" +
                              std::to_string(last_sequence) +
                              ") - A LINE REMOVED, INSERTED OR MOVED";
                check_.findings.push_back(std::move(f));
            }
            known = true;
            before = line->digest;
            sequence = line->sequence + 1;
            last_place = place;
            last_sequence = line->sequence;
            if (books) {
                for (const Move& move : line->moves) apply(*books, move);
                check_.last_sequence = line->sequence;
                check_.last_digest = line->digest;
            }
        }
        if (books) check_.lines = static_cast<std::int64_t>(lines.size());
    }

    void closed_ledgers() {
        Result<std::vector<std::string>> names =
            disk_.list_files(block_.data_path.empty() ? std::string(".") : block_.data_path);
        if (!names) return;  // no data folder: nothing closed
        const std::string prefix = base_name(block_, "L");
        for (const std::string& name : *names) {
            const std::string capitals = upper(name);
            if (capitals.size() != prefix.size() + 2 || !capitals.starts_with(prefix) ||
                !is_digits(std::string_view(capitals).substr(prefix.size())))
                continue;
            Result<std::optional<std::string>> bytes =
                read_file(disk_, block_, block_.data_path + name);
            if (!bytes) {
                unreadable(capitals, bytes.status());
            } else if (bytes->has_value()) {
                walk(**bytes, capitals, true, nullptr);
            }
        }
    }

    struct FileBytes {
        bool read = true;
        std::string bytes;  // "" for a missing file
    };

    FileBytes file(std::string_view extension) {
        Result<std::optional<std::string>> bytes =
            read_file(disk_, block_, data_file(block_, extension));
        if (!bytes) {
            unreadable(base_name(block_, extension), bytes.status());
            return {false, {}};
        }
        return {true, bytes->value_or(std::string())};
    }

    std::string employee_of(std::int64_t record) {
        if (!employees_) {
            FileBytes emp = file(ext::kEmployees);
            employees_ = std::move(emp.bytes);
        }
        return ledger::employee_number_of(record_of(*employees_, record, emp::layout().length()));
    }

    void compare(bool have_ledger) {
        FileBytes ytd = file(ext::kYearToDate), bak = file(ext::kWorkingYearToDate),
                  chk = file(ext::kChecks);
        if (!have_ledger) {
            Books none;
            const bool holds =
                !chk.bytes.empty() || holds_figures(ytd.bytes) || holds_figures(bak.bytes);
            if (holds) {
                LedgerFinding f;
                f.kind = LedgerFinding::Kind::kNoLedger;
                f.file = base_name(block_, kLedgerExtension);
                f.text = "NO LEDGER " + f.file + ": THE FIGURES AND CHECKS ON FILE ARE NOT PROVED";
                check_.findings.push_back(std::move(f));
            }
            return;
        }
        if (ytd.read) compare_figures(ext::kYearToDate, ytd.bytes, books_.ytd);
        if (bak.read) compare_figures(ext::kWorkingYearToDate, bak.bytes, books_.bak);
        if (chk.read) compare_register(chk.bytes);
    }

    static bool holds_figures(std::string_view bytes) {
        for (std::int64_t r = 1; r <= records_in(bytes.size(), ytd_length()); ++r)
            if (!all_zero(figures_of(record_of(bytes, r, ytd_length())))) return true;
        return false;
    }

    void compare_figures(std::string_view extension, std::string_view bytes,
                         const std::map<std::int64_t, Figures>& ledger) {
        const std::string name = base_name(block_, extension);
        const std::int64_t on_file = records_in(bytes.size(), ytd_length());
        std::set<std::int64_t> records;
        for (std::int64_t r = 1; r <= on_file; ++r) records.insert(r);
        for (const auto& [r, figures] : ledger) records.insert(r);
        for (std::int64_t r : records) {
            const Figures held =
                r <= on_file ? figures_of(record_of(bytes, r, ytd_length())) : Figures{};
            auto found = ledger.find(r);
            const Figures said = found != ledger.end() ? found->second : Figures{};
            for (std::size_t i = 0; i < kFigureCount; ++i) {
                if (held[i] == said[i]) continue;
                LedgerFinding f;
                f.kind = LedgerFinding::Kind::kFigure;
                f.file = name;
                f.record = r;
                f.employee = employee_of(r);
                f.field = figure_names()[i];
                f.ledger_value = figure_text(i, said[i]);
                f.file_value = figure_text(i, held[i]);
                f.text = name + " RECORD " + std::to_string(r) +
                         (f.employee.empty() ? "" : " EMPLOYEE " + f.employee) + " " + f.field +
                         ": LEDGER " + f.ledger_value + ", FILE " + f.file_value;
                check_.findings.push_back(std::move(f));
            }
        }
    }

    LedgerFinding register_finding(std::int64_t voucher, const std::optional<std::string>& said,
                                   const std::optional<std::string>& held) {
        LedgerFinding f;
        f.kind = LedgerFinding::Kind::kRegister;
        f.file = base_name(block_, ext::kChecks);
        f.record = voucher;
        std::set<std::string> employees, checks;
        add_register_numbers(held ? *held : *said, employees, checks);
        if (!employees.empty()) f.employee = *employees.begin();
        if (!checks.empty()) f.check = *checks.begin();
        f.text = f.file + " VOUCHER " + std::to_string(voucher) +
                 (f.check.empty() ? "" : " CHECK " + f.check);
        return f;
    }

    void compare_register(std::string_view bytes) {
        const std::int64_t on_file = records_in(bytes.size(), chk_length());
        const auto in_ledger = static_cast<std::int64_t>(books_.chk.size());
        for (std::int64_t v = 1; v <= std::max(on_file, in_ledger); ++v) {
            std::optional<std::string> held, said;
            if (v <= on_file) held = std::string(record_of(bytes, v, chk_length()));
            if (v <= in_ledger) said = books_.chk[static_cast<std::size_t>(v - 1)];
            if (held == said) continue;
            LedgerFinding f = register_finding(v, said, held);
            if (!held || !said) {
                f.field = "RECORD";
                f.ledger_value = said ? "RECORD" : "NONE";
                f.file_value = held ? "RECORD" : "NONE";
                f.text +=
                    said ? ": IN THE LEDGER, NOT IN THE FILE" : ": IN THE FILE, NOT IN THE LEDGER";
                check_.findings.push_back(std::move(f));
                continue;
            }
            const Record a(chk::layout(), *said), b(chk::layout(), *held);
            bool named = false;
            for (std::size_t i = 0; i < chk::layout().field_count(); ++i) {
                if (a.text(i) == b.text(i)) continue;
                LedgerFinding g = f;
                g.field = upper(chk::layout().field(i).name);
                g.ledger_value = register_value(a, i);
                g.file_value = register_value(b, i);
                if (g.ledger_value == g.file_value) {
                    g.ledger_value += " (" + to_hex(a.text(i)) + ")";
                    g.file_value += " (" + to_hex(b.text(i)) + ")";
                }
                g.text += " " + g.field + ": LEDGER " + g.ledger_value + ", FILE " + g.file_value;
                check_.findings.push_back(std::move(g));
                named = true;
            }
            if (!named) {
                f.field = "LENGTH";
                f.ledger_value = std::to_string(said->size());
                f.file_value = std::to_string(held->size());
                f.text += " LENGTH: LEDGER " + f.ledger_value + " BYTES, FILE " + f.file_value;
                check_.findings.push_back(std::move(f));
            }
        }
    }

    const platform::Disk& disk_;
    const CommonBlock& block_;
    LedgerCheck check_;
    Books books_;
    std::optional<std::string> employees_;
};

}  // namespace

std::string ledger_file(const CommonBlock& block) {
    return data_file(block, kLedgerExtension);
}

std::string closed_ledger_file(const CommonBlock& block, int year) {
    return data_file(block, "L" + zero_pad(((year % 100) + 100) % 100, 2));
}

LedgerCheck verify_ledger(const platform::Disk& disk, const CommonBlock& block) {
    return Verifier(disk, block).run();
}

namespace ledger {

std::string employee_number_of(std::string_view employee_record) {
    return number_field(employee_record.substr(0, std::min<std::size_t>(4, employee_record.size())),
                        4);
}

Entry entry_of(std::string_view operation, const std::vector<BookChange>& changes,
               const EmployeeOf& employee_of) {
    Entry entry;
    entry.operation = operation_field(operation);
    std::vector<std::string> moves;
    std::set<std::string> employees, checks;
    for (Book book : {Book::kYearToDate, Book::kWorking, Book::kRegister}) {
        for (const BookChange& change : changes) {
            if (change.book != book) continue;
            const char letter = static_cast<char>(book);
            bool cut_moves = false;
            for (const RecordChange& r : change.records) {
                if (book == Book::kRegister) {
                    if (r.record > change.records_after || !r.after || r.before == r.after)
                        continue;
                    moves.push_back(letter + std::to_string(r.record) + "=" + to_hex(*r.after));
                    add_register_numbers(*r.after, employees, checks);
                    continue;
                }
                const Figures before = r.before ? figures_of(*r.before) : Figures{};
                if (r.record > change.records_after) {
                    cut_moves = cut_moves || !all_zero(before);
                    continue;
                }
                const Figures after = r.after ? figures_of(*r.after) : Figures{};
                std::string text = figure_moves(letter, r.record, before, after);
                if (text.empty()) continue;
                moves.push_back(std::move(text));
                if (std::string number = employee_of(r.record); !number.empty())
                    employees.insert(std::move(number));
            }
            if (book == Book::kRegister ? change.records_after < change.records_before : cut_moves)
                moves.push_back(letter + ("#" + std::to_string(change.records_after)));
        }
    }
    entry.employees.assign(employees.begin(), employees.end());
    entry.checks.assign(checks.begin(), checks.end());
    entry.moves = join(moves, ';');
    return entry;
}

std::vector<Entry> opening(std::string_view ytd, std::string_view bak, std::string_view chk,
                           const EmployeeOf& employee_of) {
    std::vector<Entry> entries;
    const Figures zero{};
    const std::int64_t employees =
        std::max(records_in(ytd.size(), ytd_length()), records_in(bak.size(), ytd_length()));
    for (std::int64_t r = 1; r <= employees; ++r) {
        std::vector<std::string> moves;
        for (auto [letter, bytes] : {std::pair{'Y', ytd}, std::pair{'B', bak}}) {
            std::string text =
                figure_moves(letter, r, zero, figures_of(record_of(bytes, r, ytd_length())));
            if (!text.empty()) moves.push_back(std::move(text));
        }
        if (moves.empty()) continue;
        Entry entry{std::string(kOpening), {}, {}, join(moves, ';')};
        if (std::string number = employee_of(r); !number.empty())
            entry.employees.push_back(std::move(number));
        entries.push_back(std::move(entry));
    }
    for (std::int64_t v = 1; v <= records_in(chk.size(), chk_length()); ++v) {
        const std::string_view record = record_of(chk, v, chk_length());
        std::set<std::string> numbers, checks;
        add_register_numbers(record, numbers, checks);
        entries.push_back(Entry{std::string(kOpening),
                                {numbers.begin(), numbers.end()},
                                {checks.begin(), checks.end()},
                                "C" + std::to_string(v) + "=" + to_hex(record)});
    }
    if (entries.empty()) entries.push_back(Entry{std::string(kOpening), {}, {}, {}});
    return entries;
}

std::string Chain::line(const platform::DateTime& when, const Entry& entry) {
    const std::string signed_text = std::to_string(next_++) + "|" + when.date_text() + "|" +
                                    when.time_text() + "|" + operation_field(entry.operation) +
                                    "|" + join(entry.employees, ',') + "|" +
                                    join(entry.checks, ',') + "|" + entry.moves + "|" + before_;
    before_ = sha256(signed_text);
    return signed_text + "|" + before_ + "\r\n";
}

Result<Tail> read_tail(const platform::Disk& disk, std::string_view ledger, std::int64_t length) {
    Tail tail;
    if (length <= 0) return tail;
    auto opened = disk.open_random(ledger, 0);
    if (!opened) return opened.status();
    std::unique_ptr<platform::RandomFile> file = opened->release();
    // Backwards a piece at a time until the line end before the last line is in.
    constexpr std::int64_t kPiece = 4096;
    std::string end;
    std::int64_t from = length;
    for (;;) {
        const std::int64_t at = std::max<std::int64_t>(0, from - kPiece);
        std::string piece;
        Status read = file->read_at(at, static_cast<std::size_t>(from - at), piece);
        if (!read) return read;
        end.insert(0, piece);
        from = at;
        std::string_view text = end;
        if (text.ends_with("\r\n")) text.remove_suffix(2);
        if (from == 0 || text.rfind('\n') != std::string_view::npos) break;
    }
    tail.line_ended = std::string_view(end).ends_with("\r\n");
    std::string_view last = end;
    if (tail.line_ended) last.remove_suffix(2);
    if (const std::size_t newline = last.rfind('\n'); newline != std::string_view::npos)
        last.remove_prefix(newline + 1);
    if (std::optional<Line> line = decode_line(last)) {
        tail.sequence = line->sequence;
        tail.digest = line->digest;
    }
    return tail;
}

int closing_year(std::string_view register_bytes, std::string_view ledger_bytes, int fallback) {
    for (std::int64_t v = records_in(register_bytes.size(), chk_length()); v >= 1; --v) {
        const Record check(chk::layout(), record_of(register_bytes, v, chk_length()));
        const std::string_view date = check.text(chk::check_date);
        if (is_shape(date, "99-99-99")) return (date[6] - '0') * 10 + (date[7] - '0');
    }
    const std::vector<std::string_view> lines = lines_of(ledger_bytes);
    if (std::optional<Line> first = lines.empty() ? std::nullopt : decode_line(lines.front()))
        return (first->date[8] - '0') * 10 + (first->date[9] - '0');
    return ((fallback % 100) + 100) % 100;
}

}  // namespace ledger

}  // namespace common
