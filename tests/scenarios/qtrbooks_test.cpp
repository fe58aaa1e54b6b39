// QTRBOOKS: the quarter-end, year-end and year-to-date reports from a small fixture of
// employee and year-to-date records built from the layouts: the figures, every printout and
// CSV byte for byte, the warnings of a quarter/year mismatch and of a damaged record, and the
// program through the real master menu, both ways.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/counters.h"
#include "common/emp_layout.h"
#include "common/payroll_records.h"
#include "qtrbooks/books.h"
#include "qtrbooks/quarter_books.h"
#include "qtrbooks/reports.h"
#include "tests/scenarios/harness.h"

namespace {

using common::ytd::Money;
using scenario::Machine;

// A company whose check register holds nothing.
const qtr::Register kNoChecks;

// One employee of the fixture: the employee record and its year-to-date record.
struct Person {
    common::Record employee{common::emp::layout()};
    common::Record ytd{common::ytd::layout()};
};

Person person(std::string_view number, std::string_view last, std::string_view first,
              std::string_view ssn, std::string_view fica_flag) {
    namespace emp = common::emp;
    Person p;
    p.employee.set_text(emp::employee_number, number);
    p.employee.set_text(emp::last_name, last);
    p.employee.set_text(emp::first_name, first);
    p.employee.set_text(emp::ssn, ssn);
    p.employee.set_text(emp::street, "1 OAK ST");
    p.employee.set_text(emp::city, "FRESNO");
    p.employee.set_text(emp::state, "CA");
    p.employee.set_text(emp::zip_code, "93701");
    p.employee.set_text(emp::withhold_fica, fica_flag);
    p.employee.set_text(emp::withhold_sdi, "Y");
    return p;
}

// column 1..4 a quarter, 5 the year; amounts as the posting writes them (money text).
void put(Person& p, Money group, int column, double amount) {
    ASSERT_TRUE(p.ytd.set_money(common::ytd::money_field(group, column), amount));
}
// Quarter q and the year column alike.
void put_both(Person& p, Money group, int q, double quarter_amount, double year_amount) {
    put(p, group, q, quarter_amount);
    put(p, group, common::ytd::kYear, year_amount);
}

std::vector<Person> fixture() {
    std::vector<Person> people;
    // ADAMS: two quarters, tips and meals, a deduction.
    Person adams = person("0001", "ADAMS", "ANN", "111223333", "Y");
    adams.employee.set_text(common::emp::middle_initial, "B");
    const std::pair<Money, std::array<double, 3>> adams_figures[] = {
        {Money::gross, {1000.00, 500.00, 1500.00}},
        {Money::federal_tax, {100.00, 50.00, 150.00}},
        {Money::state_tax, {20.00, 10.00, 30.00}},
        {Money::sdi, {9.00, 4.50, 13.50}},
        {Money::fica, {71.35, 37.55, 108.90}},
        {Money::tips, {30.00, 0, 30.00}},
        {Money::meals, {50.00, 0, 50.00}},
        {Money::futa_wages, {950.00, 500.00, 1450.00}},
        {Money::sui_wages, {1000.00, 500.00, 1500.00}}};
    for (const auto& [group, v] : adams_figures) {
        put(adams, group, 1, v[0]);
        put(adams, group, 2, v[1]);
        put(adams, group, 5, v[2]);
    }
    adams.ytd.set_text(common::ytd::weeks_field(1), " 4");
    adams.ytd.set_text(common::ytd::weeks_field(2), " 2");
    adams.ytd.set_single(common::ytd::deduction_field(1, 1), 10.00);
    adams.ytd.set_single(common::ytd::deduction_field(1, 2), 5.00);
    adams.ytd.set_single(common::ytd::deduction_field(1, 5), 15.00);
    people.push_back(adams);

    // BAKER: terminated in February, paid in the first quarter only.
    Person baker = person("0002", "BAKER", "BOB", "222334444", "Y");
    baker.employee.set_text(common::emp::termination_month, "02");
    baker.employee.set_text(common::emp::termination_day, "15");
    baker.employee.set_text(common::emp::termination_year, "1989");
    put_both(baker, Money::gross, 1, 400.00, 400.00);
    put_both(baker, Money::federal_tax, 1, 40.00, 40.00);
    put_both(baker, Money::state_tax, 1, 8.00, 8.00);
    put_both(baker, Money::sdi, 1, 3.60, 3.60);
    put_both(baker, Money::fica, 1, 30.04, 30.04);
    put_both(baker, Money::futa_wages, 1, 400.00, 400.00);
    put_both(baker, Money::sui_wages, 1, 400.00, 400.00);
    baker.ytd.set_text(common::ytd::weeks_field(1), " 2");
    people.push_back(baker);

    // CRUZ: a form-1099 payee.
    Person cruz = person("0003", "CRUZ", "CARL", "333445555", "N");
    cruz.employee.set_text(common::emp::form_1099, "1");
    put_both(cruz, Money::gross, 1, 2000.00, 2000.00);
    people.push_back(cruz);

    // DIAZ: over the FICA wage base in the second quarter.
    Person diaz = person("0004", "DIAZ", "DORA", "444556666", "Y");
    const std::pair<Money, std::array<double, 3>> diaz_figures[] = {
        {Money::gross, {30000.00, 25000.00, 55000.00}},
        {Money::federal_tax, {6000.00, 5000.00, 11000.00}},
        {Money::state_tax, {1500.00, 1250.00, 2750.00}},
        {Money::sdi, {197.10, 0, 197.10}},
        {Money::fica, {2253.00, 1351.80, 3604.80}},
        {Money::futa_wages, {7000.00, 0, 7000.00}},
        {Money::sui_wages, {7000.00, 0, 7000.00}}};
    for (const auto& [group, v] : diaz_figures) {
        put(diaz, group, 1, v[0]);
        put(diaz, group, 2, v[1]);
        put(diaz, group, 5, v[2]);
    }
    diaz.ytd.set_text(common::ytd::weeks_field(1), "13");
    diaz.ytd.set_text(common::ytd::weeks_field(2), "13");
    people.push_back(diaz);

    // EVANS: the year column says 10.00 more gross than the quarters.
    Person evans = person("0005", "EVANS", "EVE", "555667777", "Y");
    put_both(evans, Money::gross, 1, 300.00, 310.00);
    put_both(evans, Money::fica, 1, 22.53, 22.53);
    put_both(evans, Money::futa_wages, 1, 300.00, 300.00);
    put_both(evans, Money::sui_wages, 1, 300.00, 300.00);
    evans.ytd.set_text(common::ytd::weeks_field(1), " 1");
    people.push_back(evans);

    // FOX: a gross field that is not a number.
    Person fox = person("0006", "FOX", "FRED", "666778888", "Y");
    put_both(fox, Money::gross, 1, 700.00, 700.00);
    fox.ytd.set_text(common::ytd::money_field(Money::gross, 2), "12X4");
    people.push_back(fox);
    return people;
}

qtr::Books books_of(const std::vector<Person>& people) {
    qtr::Books books;
    for (std::size_t i = 0; i < people.size(); ++i)
        books.employees.push_back(qtr::read_employee_books(
            static_cast<std::int64_t>(i + 1), people[i].employee, people[i].ytd.bytes()));
    return books;
}

common::CommonBlock company_block() {
    common::CommonBlock block = scenario::loaded_block();
    block.owners = "ANNA KORV";
    block.company_name = "KORV BAKERY";
    block.company_address = "12 MILL ROAD";
    block.company_city = "FRESNO, CA 93701";
    block.federal_id = "94-1234567";
    block.state_id = "123-4567-8";
    block.sui_rate = 0.034;
    block.training_rate = 0.001;
    block.condensed_print = "\x0f";
    block.normal_print = "\x12";
    block.deduction_names = {"     UNION DUES", "        SAVINGS", "               ",
                             "           LOAN"};
    return block;
}

std::string page_text(const qtr::Report& report) {
    std::string out;
    for (const auto& page : report.pages) {
        out += "<<PAGE>>\n";
        for (const auto& line : page.lines()) out += line + "\n";
    }
    return out;
}

std::string crlf(std::string_view lf_text) {
    std::string out;
    for (char c : lf_text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// --- the expected printouts and exports of the fixture, dated 04-05-1989 ------------------
// The figures were worked out by hand from the fixture: quarter 1 gross 33,700.00 with the
// 1099 payee, 31,700.00 of wages without; FICA wages 920.00 + 400.00 + 30,000.00 + 300.00 and
// 30.00 of tips; 15.02 % of 31,620.00 is 4,749.32 and of 30.00 4.51; UI wages 8,700.00 at
// 3.4 % give 295.80 and at 0.1 % 8.70; the year's social security wages stop at 48,000.00
// for DIAZ; FUTA wages 9,150.00 at 0.8 % give 73.20. SDI wages stop at 21,900.00 for DIAZ:
// 1,000.00 + 400.00 + 21,900.00 + 300.00 = 23,600.00 in quarter 1. Form 940: ADAMS's 50.00 of
// meals are exempt (line 2); line 3, 57,210.00 - 50.00 - 9,150.00 = 48,010.00, is DIAZ's
// 48,000.00 over the base and the 10.00 EVANS's year column holds beyond the FUTA wages.

// Q1REG: the pages, each after a <<PAGE>> line, and the CSV with LF for CR LF.
constexpr std::string_view kQ1RegPages = R"~(<<PAGE>>


ANNA KORV                                                                                                     DATE:  04-05-1989
KORV BAKERY                                                                                                   PAGE:  1

                                                     QUARTERLY EARNINGS REGISTER
                                 QUARTER 1 OF 1989    FEDERAL ID: 94-1234567    STATE ID: 123-4567-8

SSN       NAME                      GROSS       FWT      SWT     SDI     FICA     TIPS    MEALS   DEDUCT. FUTA WAGES  SUI WAGES  WKS
------------------------------------------------------------------------------------------------------------------------------------
111223333 ADAMS, ANN B            1000.00    100.00    20.00    9.00    71.35    30.00    50.00     10.00     950.00    1000.00    4
222334444 BAKER, BOB               400.00     40.00     8.00    3.60    30.04     0.00     0.00      0.00     400.00     400.00    2
333445555 CRUZ, CARL              2000.00      0.00     0.00    0.00     0.00     0.00     0.00      0.00       0.00       0.00    0
444556666 DIAZ, DORA             30000.00   6000.00  1500.00  197.10  2253.00     0.00     0.00      0.00    7000.00    7000.00   13
555667777 EVANS, EVE               300.00      0.00     0.00    0.00    22.53     0.00     0.00      0.00     300.00     300.00    1
*** WARNING: EMP 0005 EVANS, EVE - GROSS: QUARTERS ADD UP TO 300.00, YEAR COLUMN 310.00, DIFFERENCE -10.00
*** DAMAGED YEAR-TO-DATE RECORD 6: EMP 0006 FOX, FRED - GROSS Q2 "12X4" IS NOT A NUMBER - LEFT OUT OF THIS REPORT
                               ---------- --------- -------- ------- -------- -------- -------- --------- ---------- ---------- ----
TOTALS                           33700.00   6140.00  1528.00  209.70  2376.92    30.00    50.00     10.00    8650.00    8700.00   20
*** THE TOTALS LEAVE OUT 1 DAMAGED YEAR-TO-DATE RECORD(S) NAMED ABOVE
)~";

constexpr std::string_view kQ1RegCsv =
    R"~(EMP,SSN,NAME,FORM 1099,TERMINATED,GROSS,FWT,SWT,SDI,FICA,TIPS,MEALS,DEDUCT.,UNION DUES,SAVINGS,DEDUCTION 3,LOAN,FUTA WAGES,SUI WAGES,WKS
0001,111223333,"ADAMS, ANN B",,,1000.00,100.00,20.00,9.00,71.35,30.00,50.00,10.00,10.00,0.00,0.00,0.00,950.00,1000.00,4
0002,222334444,"BAKER, BOB",,02-15-1989,400.00,40.00,8.00,3.60,30.04,0.00,0.00,0.00,0.00,0.00,0.00,0.00,400.00,400.00,2
0003,333445555,"CRUZ, CARL",1,,2000.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0
0004,444556666,"DIAZ, DORA",,,30000.00,6000.00,1500.00,197.10,2253.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,7000.00,7000.00,13
0005,555667777,"EVANS, EVE",,,300.00,0.00,0.00,0.00,22.53,0.00,0.00,0.00,0.00,0.00,0.00,0.00,300.00,300.00,1
WARNING,"WARNING: EMP 0005 EVANS, EVE - GROSS: QUARTERS ADD UP TO 300.00, YEAR COLUMN 310.00, DIFFERENCE -10.00",,,,,,,,,,,,,,,,,,
WARNING,"DAMAGED YEAR-TO-DATE RECORD 6: EMP 0006 FOX, FRED - GROSS Q2 ""12X4"" IS NOT A NUMBER - LEFT OUT OF THIS REPORT",,,,,,,,,,,,,,,,,,
TOTALS,,,,,33700.00,6140.00,1528.00,209.70,2376.92,30.00,50.00,10.00,10.00,0.00,0.00,0.00,8650.00,8700.00,20
WARNING,THE TOTALS LEAVE OUT 1 DAMAGED YEAR-TO-DATE RECORD(S) NAMED ABOVE,,,,,,,,,,,,,,,,,,
)~";

// Q1F941: the pages, each after a <<PAGE>> line, and the CSV with LF for CR LF.
constexpr std::string_view kQ1F941Pages = R"~(<<PAGE>>


ANNA KORV                                                                                                     DATE:  04-05-1989
KORV BAKERY                                                                                                   PAGE:  1

                                     EMPLOYER'S QUARTERLY FEDERAL TAX RETURN FIGURES (FORM 941)
                                 QUARTER 1 OF 1989    FEDERAL ID: 94-1234567    STATE ID: 123-4567-8

SSN       NAME                           WAGES, TIPS & OTHER COMP. FED. INCOME TAX TAXABLE SS WAGES TAXABLE SS TIPS   FICA WITHHELD
------------------------------------------------------------------------------------------------------------------------------------
111223333 ADAMS, ANN B                                     1000.00          100.00           920.00           30.00           71.35
222334444 BAKER, BOB                                        400.00           40.00           400.00            0.00           30.04
444556666 DIAZ, DORA                                      30000.00         6000.00         30000.00            0.00         2253.00
555667777 EVANS, EVE                                        300.00            0.00           300.00            0.00           22.53
*** WARNING: EMP 0005 EVANS, EVE - GROSS: QUARTERS ADD UP TO 300.00, YEAR COLUMN 310.00, DIFFERENCE -10.00
*** DAMAGED YEAR-TO-DATE RECORD 6: EMP 0006 FOX, FRED - GROSS Q2 "12X4" IS NOT A NUMBER - LEFT OUT OF THIS REPORT
                                         ------------------------- --------------- ---------------- --------------- ---------------
TOTALS                                                    31700.00         6140.00         31620.00           30.00         2376.92
*** THE TOTALS LEAVE OUT 1 DAMAGED YEAR-TO-DATE RECORD(S) NAMED ABOVE

  LINE 1          NUMBER OF EMPLOYEES IN THE PAY PERIOD THAT INCLUDES MARCH 12                         NOT KNOWN
  LINE 2          TOTAL WAGES AND TIPS SUBJECT TO WITHHOLDING, PLUS OTHER COMPENSATION                  31700.00
  LINE 3          TOTAL INCOME TAX WITHHELD FROM WAGES AND TIPS                                          6140.00
  LINE 4          ADJUSTMENT OF WITHHELD INCOME TAX FOR PRECEDING QUARTERS OF THE YEAR                      0.00
  LINE 5          ADJUSTED TOTAL OF INCOME TAX WITHHELD (LINES 3 AND 4)                                  6140.00
  LINE 6a         TAXABLE SOCIAL SECURITY WAGES 31620.00 X 15.02%                                        4749.32
  LINE 6b         TAXABLE TIPS REPORTED 30.00 X 15.02%                                                      4.51
  LINE 7          TOTAL SOCIAL SECURITY TAXES (LINES 6a AND 6b)                                          4753.83
  LINE 8          ADJUSTMENT OF SOCIAL SECURITY TAXES (WAGES 0.00, TIPS 0.00 X 15.02%)                      0.00
  LINE 9          ADJUSTED TOTAL OF SOCIAL SECURITY TAXES (LINES 7 AND 8)                                4753.83
                  SOCIAL SECURITY TAX WITHHELD FROM EMPLOYEES (FICA)                                     2376.92
                  DIFFERENCE: LINE 9 LESS THE TAX WITHHELD (EMPLOYER'S SHARE)                            2376.91
                  PAID TO FORM 1099 PAYEES THIS QUARTER (NOT WAGES, IN NO LINE)                          2000.00
)~";

constexpr std::string_view kQ1F941Csv =
    R"~(EMP,SSN,NAME,"WAGES, TIPS & OTHER COMP.",FED. INCOME TAX,TAXABLE SS WAGES,TAXABLE SS TIPS,FICA WITHHELD,401(K) DEFERRALS
0001,111223333,"ADAMS, ANN B",1000.00,100.00,920.00,30.00,71.35,0.00
0002,222334444,"BAKER, BOB",400.00,40.00,400.00,0.00,30.04,0.00
0004,444556666,"DIAZ, DORA",30000.00,6000.00,30000.00,0.00,2253.00,0.00
0005,555667777,"EVANS, EVE",300.00,0.00,300.00,0.00,22.53,0.00
WARNING,"WARNING: EMP 0005 EVANS, EVE - GROSS: QUARTERS ADD UP TO 300.00, YEAR COLUMN 310.00, DIFFERENCE -10.00",,,,,,,
WARNING,"DAMAGED YEAR-TO-DATE RECORD 6: EMP 0006 FOX, FRED - GROSS Q2 ""12X4"" IS NOT A NUMBER - LEFT OUT OF THIS REPORT",,,,,,,
TOTALS,,,31700.00,6140.00,31620.00,30.00,2376.92,0.00
WARNING,THE TOTALS LEAVE OUT 1 DAMAGED YEAR-TO-DATE RECORD(S) NAMED ABOVE,,,,,,,
LINE 1,NUMBER OF EMPLOYEES IN THE PAY PERIOD THAT INCLUDES MARCH 12,NOT KNOWN,,,,,,
LINE 2,"TOTAL WAGES AND TIPS SUBJECT TO WITHHOLDING, PLUS OTHER COMPENSATION",31700.00,,,,,,
LINE 3,TOTAL INCOME TAX WITHHELD FROM WAGES AND TIPS,6140.00,,,,,,
LINE 4,ADJUSTMENT OF WITHHELD INCOME TAX FOR PRECEDING QUARTERS OF THE YEAR,0.00,,,,,,
LINE 5,ADJUSTED TOTAL OF INCOME TAX WITHHELD (LINES 3 AND 4),6140.00,,,,,,
LINE 6a,TAXABLE SOCIAL SECURITY WAGES 31620.00 X 15.02%,4749.32,,,,,,
LINE 6b,TAXABLE TIPS REPORTED 30.00 X 15.02%,4.51,,,,,,
LINE 7,TOTAL SOCIAL SECURITY TAXES (LINES 6a AND 6b),4753.83,,,,,,
LINE 8,"ADJUSTMENT OF SOCIAL SECURITY TAXES (WAGES 0.00, TIPS 0.00 X 15.02%)",0.00,,,,,,
LINE 9,ADJUSTED TOTAL OF SOCIAL SECURITY TAXES (LINES 7 AND 8),4753.83,,,,,,
,SOCIAL SECURITY TAX WITHHELD FROM EMPLOYEES (FICA),2376.92,,,,,,
,DIFFERENCE: LINE 9 LESS THE TAX WITHHELD (EMPLOYER'S SHARE),2376.91,,,,,,
,"PAID TO FORM 1099 PAYEES THIS QUARTER (NOT WAGES, IN NO LINE)",2000.00,,,,,,
)~";

// Q1DE6: the pages, each after a <<PAGE>> line, and the CSV with LF for CR LF.
constexpr std::string_view kQ1De6Pages = R"~(<<PAGE>>


ANNA KORV                                                                                                     DATE:  04-05-1989
KORV BAKERY                                                                                                   PAGE:  1

                                  CALIFORNIA QUARTERLY RETURN (DE 3) AND WAGE REPORT (DE 6) FIGURES
                                 QUARTER 1 OF 1989    FEDERAL ID: 94-1234567    STATE ID: 123-4567-8

SSN       NAME                           TOTAL SUBJECT WAGES UI TAXABLE WAGES  SDI WITHHELD  PIT WITHHELD
------------------------------------------------------------------------------------------------------------------------------------
111223333 ADAMS, ANN B                               1000.00          1000.00          9.00         20.00
222334444 BAKER, BOB                                  400.00           400.00          3.60          8.00
444556666 DIAZ, DORA                                30000.00          7000.00        197.10       1500.00
555667777 EVANS, EVE                                  300.00           300.00          0.00          0.00
*** WARNING: EMP 0005 EVANS, EVE - GROSS: QUARTERS ADD UP TO 300.00, YEAR COLUMN 310.00, DIFFERENCE -10.00
*** DAMAGED YEAR-TO-DATE RECORD 6: EMP 0006 FOX, FRED - GROSS Q2 "12X4" IS NOT A NUMBER - LEFT OUT OF THIS REPORT
                                         ------------------- ---------------- ------------- -------------
TOTALS                                              31700.00          8700.00        209.70       1528.00
*** THE TOTALS LEAVE OUT 1 DAMAGED YEAR-TO-DATE RECORD(S) NAMED ABOVE

  DE 3 ITEM A 1   EMPLOYEES IN THE PAY PERIOD THAT INCLUDES JANUARY 12                                 NOT KNOWN
  DE 3 ITEM A 2   EMPLOYEES IN THE PAY PERIOD THAT INCLUDES FEBRUARY 12                                NOT KNOWN
  DE 3 ITEM A 3   EMPLOYEES IN THE PAY PERIOD THAT INCLUDES MARCH 12                                   NOT KNOWN
  DE 3 ITEM B     TOTAL SUBJECT WAGES PAID THIS QUARTER                                                 31700.00
  DE 3 ITEM C     UNEMPLOYMENT INSURANCE (UI) TAXABLE WAGES                                              8700.00
  DE 3 ITEM D     STATE DISABILITY INSURANCE (SDI) TAXABLE WAGES                                        23600.00
  DE 3 ITEM E     EMPLOYER'S UI CONTRIBUTIONS 3.4% TIMES C                                                295.80
  DE 3 ITEM E1    EMPLOYMENT TRAINING TAX (ETT) 0.1% TIMES C                                                8.70
  DE 3 ITEM F     EMPLOYEE SDI CONTRIBUTIONS WITHHELD                                                     209.70
  DE 3 ITEM G     CALIFORNIA PERSONAL INCOME TAX (PIT) WITHHELD                                          1528.00
                  TOTAL DUE THIS QUARTER (E + E1 + F + G)                                                2042.20
)~";

constexpr std::string_view kQ1De6Csv =
    R"~(EMP,SSN,NAME,TOTAL SUBJECT WAGES,UI TAXABLE WAGES,SDI WITHHELD,PIT WITHHELD
0001,111223333,"ADAMS, ANN B",1000.00,1000.00,9.00,20.00
0002,222334444,"BAKER, BOB",400.00,400.00,3.60,8.00
0004,444556666,"DIAZ, DORA",30000.00,7000.00,197.10,1500.00
0005,555667777,"EVANS, EVE",300.00,300.00,0.00,0.00
WARNING,"WARNING: EMP 0005 EVANS, EVE - GROSS: QUARTERS ADD UP TO 300.00, YEAR COLUMN 310.00, DIFFERENCE -10.00",,,,,
WARNING,"DAMAGED YEAR-TO-DATE RECORD 6: EMP 0006 FOX, FRED - GROSS Q2 ""12X4"" IS NOT A NUMBER - LEFT OUT OF THIS REPORT",,,,,
TOTALS,,,31700.00,8700.00,209.70,1528.00
WARNING,THE TOTALS LEAVE OUT 1 DAMAGED YEAR-TO-DATE RECORD(S) NAMED ABOVE,,,,,
DE 3 ITEM A 1,EMPLOYEES IN THE PAY PERIOD THAT INCLUDES JANUARY 12,NOT KNOWN,,,,
DE 3 ITEM A 2,EMPLOYEES IN THE PAY PERIOD THAT INCLUDES FEBRUARY 12,NOT KNOWN,,,,
DE 3 ITEM A 3,EMPLOYEES IN THE PAY PERIOD THAT INCLUDES MARCH 12,NOT KNOWN,,,,
DE 3 ITEM B,TOTAL SUBJECT WAGES PAID THIS QUARTER,31700.00,,,,
DE 3 ITEM C,UNEMPLOYMENT INSURANCE (UI) TAXABLE WAGES,8700.00,,,,
DE 3 ITEM D,STATE DISABILITY INSURANCE (SDI) TAXABLE WAGES,23600.00,,,,
DE 3 ITEM E,EMPLOYER'S UI CONTRIBUTIONS 3.4% TIMES C,295.80,,,,
DE 3 ITEM E1,EMPLOYMENT TRAINING TAX (ETT) 0.1% TIMES C,8.70,,,,
DE 3 ITEM F,EMPLOYEE SDI CONTRIBUTIONS WITHHELD,209.70,,,,
DE 3 ITEM G,CALIFORNIA PERSONAL INCOME TAX (PIT) WITHHELD,1528.00,,,,
,TOTAL DUE THIS QUARTER (E + E1 + F + G),2042.20,,,,
)~";

// W2: the pages, each after a <<PAGE>> line, and the CSV with LF for CR LF.
constexpr std::string_view kW2Pages = R"~(<<PAGE>>


ANNA KORV                                                                                                     DATE:  04-05-1989
KORV BAKERY                                                                                                   PAGE:  1

                                                 WAGE AND TAX STATEMENTS (FORM W-2)
                                     YEAR 1989    FEDERAL ID: 94-1234567    STATE ID: 123-4567-8

------------------------------------------------------------------------------------------------------------------------------------
EMPLOYER: KORV BAKERY                             FEDERAL ID: 94-1234567          STATE ID: 123-4567-8
          12 MILL ROAD, FRESNO, CA 93701
EMPLOYEE: ADAMS, ANN B                            SSN: 111223333       EMP 0001
          1 OAK ST, FRESNO, CA 93701

    BOX 10 WAGES, TIPS, OTHER COMPENSATION         1500.00      BOX 9  FEDERAL INCOME TAX WITHHELD              150.00
    BOX 12 SOCIAL SECURITY WAGES                   1420.00      BOX 11 SOCIAL SECURITY TAX WITHHELD             108.90
    BOX 13 SOCIAL SECURITY TIPS                      30.00
    STATE WAGES, TIPS, ETC. (CA)                   1500.00      STATE INCOME TAX (CA)                            30.00
    CA SDI WITHHELD                                  13.50

------------------------------------------------------------------------------------------------------------------------------------
EMPLOYER: KORV BAKERY                             FEDERAL ID: 94-1234567          STATE ID: 123-4567-8
          12 MILL ROAD, FRESNO, CA 93701
EMPLOYEE: BAKER, BOB                              SSN: 222334444       EMP 0002   TERMINATED 02-15-1989
          1 OAK ST, FRESNO, CA 93701

    BOX 10 WAGES, TIPS, OTHER COMPENSATION          400.00      BOX 9  FEDERAL INCOME TAX WITHHELD               40.00
    BOX 12 SOCIAL SECURITY WAGES                    400.00      BOX 11 SOCIAL SECURITY TAX WITHHELD              30.04
    BOX 13 SOCIAL SECURITY TIPS                       0.00
    STATE WAGES, TIPS, ETC. (CA)                    400.00      STATE INCOME TAX (CA)                             8.00
    CA SDI WITHHELD                                   3.60

------------------------------------------------------------------------------------------------------------------------------------
EMPLOYER: KORV BAKERY                             FEDERAL ID: 94-1234567          STATE ID: 123-4567-8
          12 MILL ROAD, FRESNO, CA 93701
EMPLOYEE: DIAZ, DORA                              SSN: 444556666       EMP 0004
          1 OAK ST, FRESNO, CA 93701

    BOX 10 WAGES, TIPS, OTHER COMPENSATION        55000.00      BOX 9  FEDERAL INCOME TAX WITHHELD            11000.00
    BOX 12 SOCIAL SECURITY WAGES                  48000.00      BOX 11 SOCIAL SECURITY TAX WITHHELD            3604.80
    BOX 13 SOCIAL SECURITY TIPS                       0.00
    STATE WAGES, TIPS, ETC. (CA)                  55000.00      STATE INCOME TAX (CA)                          2750.00
    CA SDI WITHHELD                                 197.10

------------------------------------------------------------------------------------------------------------------------------------
EMPLOYER: KORV BAKERY                             FEDERAL ID: 94-1234567          STATE ID: 123-4567-8
          12 MILL ROAD, FRESNO, CA 93701
EMPLOYEE: EVANS, EVE                              SSN: 555667777       EMP 0005
          1 OAK ST, FRESNO, CA 93701

    BOX 10 WAGES, TIPS, OTHER COMPENSATION          310.00      BOX 9  FEDERAL INCOME TAX WITHHELD                0.00
    BOX 12 SOCIAL SECURITY WAGES                    310.00      BOX 11 SOCIAL SECURITY TAX WITHHELD              22.53
    BOX 13 SOCIAL SECURITY TIPS                       0.00
    STATE WAGES, TIPS, ETC. (CA)                    310.00      STATE INCOME TAX (CA)                             0.00
    CA SDI WITHHELD                                   0.00

*** WARNING: EMP 0005 EVANS, EVE - GROSS: QUARTERS ADD UP TO 300.00, YEAR COLUMN 310.00, DIFFERENCE -10.00
*** DAMAGED YEAR-TO-DATE RECORD 6: EMP 0006 FOX, FRED - GROSS Q2 "12X4" IS NOT A NUMBER - LEFT OUT OF THIS REPORT
*** THE TOTALS LEAVE OUT 1 DAMAGED YEAR-TO-DATE RECORD(S) NAMED ABOVE
<<PAGE>>


ANNA KORV                                                                                                     DATE:  04-05-1989
KORV BAKERY                                                                                                   PAGE:  2

                                                 WAGE AND TAX STATEMENTS (FORM W-2)
                                     YEAR 1989    FEDERAL ID: 94-1234567    STATE ID: 123-4567-8

TRANSMITTAL OF WAGE AND TAX STATEMENTS (FORM W-3)
EMPLOYER: KORV BAKERY                             FEDERAL ID: 94-1234567          STATE ID: 123-4567-8
          12 MILL ROAD, FRESNO, CA 93701

    NUMBER OF STATEMENTS                                 4
    BOX 10 WAGES, TIPS, OTHER COMPENSATION        57210.00      BOX 9  FEDERAL INCOME TAX WITHHELD            11190.00
    BOX 12 SOCIAL SECURITY WAGES                  50130.00      BOX 11 SOCIAL SECURITY TAX WITHHELD            3766.27
    BOX 13 SOCIAL SECURITY TIPS                      30.00
    STATE WAGES, TIPS, ETC. (CA)                  57210.00      STATE INCOME TAX (CA)                          2788.00
    CA SDI WITHHELD                                 214.20
)~";

constexpr std::string_view kW2Csv =
    R"~(EMP,SSN,NAME,STREET,CITY STATE ZIP,TERMINATED,BOX 10 WAGES TIPS OTHER COMPENSATION,BOX 9 FEDERAL INCOME TAX WITHHELD,BOX 12 SOCIAL SECURITY WAGES,BOX 13 SOCIAL SECURITY TIPS,BOX 11 SOCIAL SECURITY TAX WITHHELD,STATE WAGES TIPS ETC,STATE INCOME TAX,CA SDI WITHHELD,BOX 17 DEFERRED COMPENSATION
0001,111223333,"ADAMS, ANN B",1 OAK ST,"FRESNO, CA 93701",,1500.00,150.00,1420.00,30.00,108.90,1500.00,30.00,13.50,0.00
0002,222334444,"BAKER, BOB",1 OAK ST,"FRESNO, CA 93701",02-15-1989,400.00,40.00,400.00,0.00,30.04,400.00,8.00,3.60,0.00
0004,444556666,"DIAZ, DORA",1 OAK ST,"FRESNO, CA 93701",,55000.00,11000.00,48000.00,0.00,3604.80,55000.00,2750.00,197.10,0.00
0005,555667777,"EVANS, EVE",1 OAK ST,"FRESNO, CA 93701",,310.00,0.00,310.00,0.00,22.53,310.00,0.00,0.00,0.00
WARNING,"WARNING: EMP 0005 EVANS, EVE - GROSS: QUARTERS ADD UP TO 300.00, YEAR COLUMN 310.00, DIFFERENCE -10.00",,,,,,,,,,,,,
WARNING,"DAMAGED YEAR-TO-DATE RECORD 6: EMP 0006 FOX, FRED - GROSS Q2 ""12X4"" IS NOT A NUMBER - LEFT OUT OF THIS REPORT",,,,,,,,,,,,,
TOTAL,,,,,,57210.00,11190.00,50130.00,30.00,3766.27,57210.00,2788.00,214.20,0.00
WARNING,THE TOTALS LEAVE OUT 1 DAMAGED YEAR-TO-DATE RECORD(S) NAMED ABOVE,,,,,,,,,,,,,
)~";

// F940: the pages, each after a <<PAGE>> line, and the CSV with LF for CR LF.
constexpr std::string_view kF940Pages = R"~(<<PAGE>>


ANNA KORV                                                                                                     DATE:  04-05-1989
KORV BAKERY                                                                                                   PAGE:  1

                                EMPLOYER'S ANNUAL FEDERAL UNEMPLOYMENT TAX RETURN FIGURES (FORM 940)
                                     YEAR 1989    FEDERAL ID: 94-1234567    STATE ID: 123-4567-8

SSN       NAME                     TOTAL PAYMENTS FUTA WAGES Q1 FUTA WAGES Q2 FUTA WAGES Q3 FUTA WAGES Q4  TAXABLE WAGES
------------------------------------------------------------------------------------------------------------------------------------
111223333 ADAMS, ANN B                    1500.00        950.00        500.00          0.00          0.00        1450.00
222334444 BAKER, BOB                       400.00        400.00          0.00          0.00          0.00         400.00
444556666 DIAZ, DORA                     55000.00       7000.00          0.00          0.00          0.00        7000.00
555667777 EVANS, EVE                       310.00        300.00          0.00          0.00          0.00         300.00
*** WARNING: EMP 0005 EVANS, EVE - GROSS: QUARTERS ADD UP TO 300.00, YEAR COLUMN 310.00, DIFFERENCE -10.00
*** DAMAGED YEAR-TO-DATE RECORD 6: EMP 0006 FOX, FRED - GROSS Q2 "12X4" IS NOT A NUMBER - LEFT OUT OF THIS REPORT
                                   -------------- ------------- ------------- ------------- ------------- --------------
TOTALS                                   57210.00       8650.00        500.00          0.00          0.00        9150.00
*** THE TOTALS LEAVE OUT 1 DAMAGED YEAR-TO-DATE RECORD(S) NAMED ABOVE

  PART I LINE 1   TOTAL PAYMENTS FOR SERVICES OF EMPLOYEES                                              57210.00
  PART I LINE 2   EXEMPT PAYMENTS (MEALS, AND THE PAY OF EMPLOYEES EXEMPT FROM FUTA)                       50.00
  PART I LINE 3   PAYMENTS OVER THE FIRST 7000.00 TO EACH EMPLOYEE (LINE 1 - LINE 2 - LINE 5)           48010.00
  PART I LINE 4   TOTAL EXEMPT PAYMENTS (LINES 2 AND 3)                                                 48060.00
  PART I LINE 5   TOTAL TAXABLE WAGES (FIRST 7000.00 OF EACH EMPLOYEE)                                   9150.00
  FUTA TAX        TAXABLE WAGES 9150.00 X 0.8% (NET RATE)                                                  73.20
  LIABILITY Q1    QUARTER 1 FUTA WAGES 8650.00 X 0.8%                                                      69.20
  LIABILITY Q2    QUARTER 2 FUTA WAGES 500.00 X 0.8%                                                        4.00
  LIABILITY Q3    QUARTER 3 FUTA WAGES 0.00 X 0.8%                                                          0.00
  LIABILITY Q4    QUARTER 4 FUTA WAGES 0.00 X 0.8%                                                          0.00
)~";

constexpr std::string_view kF940Csv =
    R"~(EMP,SSN,NAME,TOTAL PAYMENTS,FUTA WAGES Q1,FUTA WAGES Q2,FUTA WAGES Q3,FUTA WAGES Q4,TAXABLE WAGES
0001,111223333,"ADAMS, ANN B",1500.00,950.00,500.00,0.00,0.00,1450.00
0002,222334444,"BAKER, BOB",400.00,400.00,0.00,0.00,0.00,400.00
0004,444556666,"DIAZ, DORA",55000.00,7000.00,0.00,0.00,0.00,7000.00
0005,555667777,"EVANS, EVE",310.00,300.00,0.00,0.00,0.00,300.00
WARNING,"WARNING: EMP 0005 EVANS, EVE - GROSS: QUARTERS ADD UP TO 300.00, YEAR COLUMN 310.00, DIFFERENCE -10.00",,,,,,,
WARNING,"DAMAGED YEAR-TO-DATE RECORD 6: EMP 0006 FOX, FRED - GROSS Q2 ""12X4"" IS NOT A NUMBER - LEFT OUT OF THIS REPORT",,,,,,,
TOTALS,,,57210.00,8650.00,500.00,0.00,0.00,9150.00
WARNING,THE TOTALS LEAVE OUT 1 DAMAGED YEAR-TO-DATE RECORD(S) NAMED ABOVE,,,,,,,
PART I LINE 1,TOTAL PAYMENTS FOR SERVICES OF EMPLOYEES,57210.00,,,,,,
PART I LINE 2,"EXEMPT PAYMENTS (MEALS, AND THE PAY OF EMPLOYEES EXEMPT FROM FUTA)",50.00,,,,,,
PART I LINE 3,PAYMENTS OVER THE FIRST 7000.00 TO EACH EMPLOYEE (LINE 1 - LINE 2 - LINE 5),48010.00,,,,,,
PART I LINE 4,TOTAL EXEMPT PAYMENTS (LINES 2 AND 3),48060.00,,,,,,
PART I LINE 5,TOTAL TAXABLE WAGES (FIRST 7000.00 OF EACH EMPLOYEE),9150.00,,,,,,
FUTA TAX,TAXABLE WAGES 9150.00 X 0.8% (NET RATE),73.20,,,,,,
LIABILITY Q1,QUARTER 1 FUTA WAGES 8650.00 X 0.8%,69.20,,,,,,
LIABILITY Q2,QUARTER 2 FUTA WAGES 500.00 X 0.8%,4.00,,,,,,
LIABILITY Q3,QUARTER 3 FUTA WAGES 0.00 X 0.8%,0.00,,,,,,
LIABILITY Q4,QUARTER 4 FUTA WAGES 0.00 X 0.8%,0.00,,,,,,
)~";

// F1099: the pages, each after a <<PAGE>> line, and the CSV with LF for CR LF.
constexpr std::string_view kF1099Pages = R"~(<<PAGE>>


ANNA KORV                                                                                                     DATE:  04-05-1989
KORV BAKERY                                                                                                   PAGE:  1

                                                  FORM 1099 PAYEES (FORM 1099-MISC)
                                     YEAR 1989    FEDERAL ID: 94-1234567    STATE ID: 123-4567-8

SSN       NAME                    ADDRESS                                     BOX 7 NONEMPL. COMP.  BOX 4 FED. TAX       STATE TAX
------------------------------------------------------------------------------------------------------------------------------------
333445555 CRUZ, CARL              1 OAK ST, FRESNO, CA 93701                               2000.00            0.00            0.00
*** DAMAGED YEAR-TO-DATE RECORD 6: EMP 0006 FOX, FRED - GROSS Q2 "12X4" IS NOT A NUMBER - LEFT OUT OF THIS REPORT
                                                                               ------------------- --------------- ---------------
TOTALS                                                                                     2000.00            0.00            0.00
*** THE TOTALS LEAVE OUT 1 DAMAGED YEAR-TO-DATE RECORD(S) NAMED ABOVE
)~";

constexpr std::string_view kF1099Csv =
    R"~(EMP,SSN,NAME,ADDRESS,BOX 7 NONEMPL. COMP.,BOX 4 FED. TAX,STATE TAX
0003,333445555,"CRUZ, CARL","1 OAK ST, FRESNO, CA 93701",2000.00,0.00,0.00
WARNING,"DAMAGED YEAR-TO-DATE RECORD 6: EMP 0006 FOX, FRED - GROSS Q2 ""12X4"" IS NOT A NUMBER - LEFT OUT OF THIS REPORT",,,,,
TOTALS,,,,2000.00,0.00,0.00
WARNING,THE TOTALS LEAVE OUT 1 DAMAGED YEAR-TO-DATE RECORD(S) NAMED ABOVE,,,,,
)~";

// YTDREG: the pages, each after a <<PAGE>> line, and the CSV with LF for CR LF.
constexpr std::string_view kYtdregPages = R"~(<<PAGE>>


ANNA KORV                                                                                                     DATE:  04-05-1989
KORV BAKERY                                                                                                   PAGE:  1

                                                   YEAR-TO-DATE EARNINGS REGISTER
                                     YEAR 1989    FEDERAL ID: 94-1234567    STATE ID: 123-4567-8

              GROSS       FWT       SWT      SDI      FICA      TIPS     MEALS DEDUCTIONS FUTA WAGES  SUI WAGES WEEKS
------------------------------------------------------------------------------------------------------------------------------------
EMP 0001 ADAMS, ANN B   SSN 111223333
Q1          1000.00    100.00     20.00     9.00     71.35     30.00     50.00      10.00     950.00    1000.00     4
Q2           500.00     50.00     10.00     4.50     37.55      0.00      0.00       5.00     500.00     500.00     2
Q3             0.00      0.00      0.00     0.00      0.00      0.00      0.00       0.00       0.00       0.00     0
Q4             0.00      0.00      0.00     0.00      0.00      0.00      0.00       0.00       0.00       0.00     0
YEAR        1500.00    150.00     30.00    13.50    108.90     30.00     50.00      15.00    1450.00    1500.00     6

EMP 0002 BAKER, BOB   SSN 222334444   TERMINATED 02-15-1989
Q1           400.00     40.00      8.00     3.60     30.04      0.00      0.00       0.00     400.00     400.00     2
Q2             0.00      0.00      0.00     0.00      0.00      0.00      0.00       0.00       0.00       0.00     0
Q3             0.00      0.00      0.00     0.00      0.00      0.00      0.00       0.00       0.00       0.00     0
Q4             0.00      0.00      0.00     0.00      0.00      0.00      0.00       0.00       0.00       0.00     0
YEAR         400.00     40.00      8.00     3.60     30.04      0.00      0.00       0.00     400.00     400.00     2

EMP 0003 CRUZ, CARL   SSN 333445555   FORM 1099
Q1          2000.00      0.00      0.00     0.00      0.00      0.00      0.00       0.00       0.00       0.00     0
Q2             0.00      0.00      0.00     0.00      0.00      0.00      0.00       0.00       0.00       0.00     0
Q3             0.00      0.00      0.00     0.00      0.00      0.00      0.00       0.00       0.00       0.00     0
Q4             0.00      0.00      0.00     0.00      0.00      0.00      0.00       0.00       0.00       0.00     0
YEAR        2000.00      0.00      0.00     0.00      0.00      0.00      0.00       0.00       0.00       0.00     0

EMP 0004 DIAZ, DORA   SSN 444556666
Q1         30000.00   6000.00   1500.00   197.10   2253.00      0.00      0.00       0.00    7000.00    7000.00    13
Q2         25000.00   5000.00   1250.00     0.00   1351.80      0.00      0.00       0.00       0.00       0.00    13
Q3             0.00      0.00      0.00     0.00      0.00      0.00      0.00       0.00       0.00       0.00     0
Q4             0.00      0.00      0.00     0.00      0.00      0.00      0.00       0.00       0.00       0.00     0
YEAR       55000.00  11000.00   2750.00   197.10   3604.80      0.00      0.00       0.00    7000.00    7000.00    26

EMP 0005 EVANS, EVE   SSN 555667777
Q1           300.00      0.00      0.00     0.00     22.53      0.00      0.00       0.00     300.00     300.00     1
Q2             0.00      0.00      0.00     0.00      0.00      0.00      0.00       0.00       0.00       0.00     0
Q3             0.00      0.00      0.00     0.00      0.00      0.00      0.00       0.00       0.00       0.00     0
Q4             0.00      0.00      0.00     0.00      0.00      0.00      0.00       0.00       0.00       0.00     0
YEAR         310.00      0.00      0.00     0.00     22.53      0.00      0.00       0.00     300.00     300.00     1

*** WARNING: EMP 0005 EVANS, EVE - GROSS: QUARTERS ADD UP TO 300.00, YEAR COLUMN 310.00, DIFFERENCE -10.00
*** DAMAGED YEAR-TO-DATE RECORD 6: EMP 0006 FOX, FRED - GROSS Q2 "12X4" IS NOT A NUMBER - LEFT OUT OF THIS REPORT
TOTALS
Q1         33700.00   6140.00   1528.00   209.70   2376.92     30.00     50.00      10.00    8650.00    8700.00    20
Q2         25500.00   5050.00   1260.00     4.50   1389.35      0.00      0.00       5.00     500.00     500.00    15
Q3             0.00      0.00      0.00     0.00      0.00      0.00      0.00       0.00       0.00       0.00     0
Q4             0.00      0.00      0.00     0.00      0.00      0.00      0.00       0.00       0.00       0.00     0
YEAR       59210.00  11190.00   2788.00   214.20   3766.27     30.00     50.00      15.00    9150.00    9200.00    35
*** THE TOTALS LEAVE OUT 1 DAMAGED YEAR-TO-DATE RECORD(S) NAMED ABOVE
)~";

constexpr std::string_view kYtdregCsv =
    R"~(EMP,SSN,NAME,FORM 1099,TERMINATED,GROSS Q1,GROSS Q2,GROSS Q3,GROSS Q4,GROSS YEAR,FEDERAL TAX Q1,FEDERAL TAX Q2,FEDERAL TAX Q3,FEDERAL TAX Q4,FEDERAL TAX YEAR,STATE TAX Q1,STATE TAX Q2,STATE TAX Q3,STATE TAX Q4,STATE TAX YEAR,SDI Q1,SDI Q2,SDI Q3,SDI Q4,SDI YEAR,FICA Q1,FICA Q2,FICA Q3,FICA Q4,FICA YEAR,TIPS Q1,TIPS Q2,TIPS Q3,TIPS Q4,TIPS YEAR,MEALS Q1,MEALS Q2,MEALS Q3,MEALS Q4,MEALS YEAR,FUTA WAGES Q1,FUTA WAGES Q2,FUTA WAGES Q3,FUTA WAGES Q4,FUTA WAGES YEAR,SUI WAGES Q1,SUI WAGES Q2,SUI WAGES Q3,SUI WAGES Q4,SUI WAGES YEAR,UNION DUES Q1,UNION DUES Q2,UNION DUES Q3,UNION DUES Q4,UNION DUES YEAR,SAVINGS Q1,SAVINGS Q2,SAVINGS Q3,SAVINGS Q4,SAVINGS YEAR,DEDUCTION 3 Q1,DEDUCTION 3 Q2,DEDUCTION 3 Q3,DEDUCTION 3 Q4,DEDUCTION 3 YEAR,LOAN Q1,LOAN Q2,LOAN Q3,LOAN Q4,LOAN YEAR,WEEKS Q1,WEEKS Q2,WEEKS Q3,WEEKS Q4
0001,111223333,"ADAMS, ANN B",,,1000.00,500.00,0.00,0.00,1500.00,100.00,50.00,0.00,0.00,150.00,20.00,10.00,0.00,0.00,30.00,9.00,4.50,0.00,0.00,13.50,71.35,37.55,0.00,0.00,108.90,30.00,0.00,0.00,0.00,30.00,50.00,0.00,0.00,0.00,50.00,950.00,500.00,0.00,0.00,1450.00,1000.00,500.00,0.00,0.00,1500.00,10.00,5.00,0.00,0.00,15.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,4,2,0,0
0002,222334444,"BAKER, BOB",,02-15-1989,400.00,0.00,0.00,0.00,400.00,40.00,0.00,0.00,0.00,40.00,8.00,0.00,0.00,0.00,8.00,3.60,0.00,0.00,0.00,3.60,30.04,0.00,0.00,0.00,30.04,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,400.00,0.00,0.00,0.00,400.00,400.00,0.00,0.00,0.00,400.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,2,0,0,0
0003,333445555,"CRUZ, CARL",1,,2000.00,0.00,0.00,0.00,2000.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0,0,0,0
0004,444556666,"DIAZ, DORA",,,30000.00,25000.00,0.00,0.00,55000.00,6000.00,5000.00,0.00,0.00,11000.00,1500.00,1250.00,0.00,0.00,2750.00,197.10,0.00,0.00,0.00,197.10,2253.00,1351.80,0.00,0.00,3604.80,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,7000.00,0.00,0.00,0.00,7000.00,7000.00,0.00,0.00,0.00,7000.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,13,13,0,0
0005,555667777,"EVANS, EVE",,,300.00,0.00,0.00,0.00,310.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,22.53,0.00,0.00,0.00,22.53,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,300.00,0.00,0.00,0.00,300.00,300.00,0.00,0.00,0.00,300.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,1,0,0,0
WARNING,"WARNING: EMP 0005 EVANS, EVE - GROSS: QUARTERS ADD UP TO 300.00, YEAR COLUMN 310.00, DIFFERENCE -10.00",,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,
WARNING,"DAMAGED YEAR-TO-DATE RECORD 6: EMP 0006 FOX, FRED - GROSS Q2 ""12X4"" IS NOT A NUMBER - LEFT OUT OF THIS REPORT",,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,
TOTAL,,,,,33700.00,25500.00,0.00,0.00,59210.00,6140.00,5050.00,0.00,0.00,11190.00,1528.00,1260.00,0.00,0.00,2788.00,209.70,4.50,0.00,0.00,214.20,2376.92,1389.35,0.00,0.00,3766.27,30.00,0.00,0.00,0.00,30.00,50.00,0.00,0.00,0.00,50.00,8650.00,500.00,0.00,0.00,9150.00,8700.00,500.00,0.00,0.00,9200.00,10.00,5.00,0.00,0.00,15.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,20,15,0,0
WARNING,THE TOTALS LEAVE OUT 1 DAMAGED YEAR-TO-DATE RECORD(S) NAMED ABOVE,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,
)~";

struct ReportCase {
    const char* name;
    qtr::Report (*make)(const qtr::Books&, const qtr::ReportContext&);
    std::string_view pages;
    std::string_view csv;
    const char* csv_name;
};

qtr::Report q1_register(const qtr::Books& b, const qtr::ReportContext& c) {
    return qtr::quarterly_register(b, kNoChecks, 1, c);
}
qtr::Report q1_federal(const qtr::Books& b, const qtr::ReportContext& c) {
    return qtr::federal_quarterly(b, kNoChecks, 1, c);
}
qtr::Report q1_california(const qtr::Books& b, const qtr::ReportContext& c) {
    return qtr::california_quarterly(b, kNoChecks, 1, c);
}

const ReportCase kReports[] = {
    {"quarterly register", q1_register, kQ1RegPages, kQ1RegCsv, "Q1REG.CSV"},
    {"form 941 figures", q1_federal, kQ1F941Pages, kQ1F941Csv, "Q1F941.CSV"},
    {"DE 3 / DE 6 figures", q1_california, kQ1De6Pages, kQ1De6Csv, "Q1DE6.CSV"},
    {"W-2 and W-3", qtr::wage_statements, kW2Pages, kW2Csv, "W2.CSV"},
    {"form 940 figures", qtr::federal_unemployment, kF940Pages, kF940Csv, "F940.CSV"},
    {"1099 payees", qtr::payees_1099, kF1099Pages, kF1099Csv, "F1099.CSV"},
    {"ytd register", qtr::ytd_register, kYtdregPages, kYtdregCsv, "YTDREG.CSV"},
};

TEST(QtrBooksReports, EachPrintoutAndEachCsvByteForByte) {
    const common::CommonBlock block = company_block();
    const qtr::ReportContext context{block, "04-05-1989"};
    const qtr::Books books = books_of(fixture());
    for (const ReportCase& c : kReports) {
        qtr::Report report = c.make(books, context);
        EXPECT_EQ(page_text(report), c.pages) << c.name;
        EXPECT_EQ(report.csv, crlf(c.csv)) << c.name;
        EXPECT_EQ(report.csv_name, c.csv_name) << c.name;
        for (const platform::Page& page : report.pages) {
            EXPECT_LE(page.lines().size(), static_cast<std::size_t>(qtr::kPageLines)) << c.name;
            for (const std::string& line : page.lines()) EXPECT_LE(line.size(), 132u) << line;
        }
    }
}

TEST(QtrBooksFigures, SocialSecurityWagesStopAtTheBaseAndTipsTakeWhatIsLeft) {
    std::vector<Person> people = fixture();
    // A fourth employee: 47,900.00 in quarter 1, then 300.00 with 200.00 of tips.
    Person near = person("0009", "NEAR", "NED", "999001111", "Y");
    put(near, Money::gross, 1, 47900.00);
    put(near, Money::gross, 2, 300.00);
    put(near, Money::tips, 2, 200.00);
    put(near, Money::gross, 5, 48200.00);
    put(near, Money::tips, 5, 200.00);
    people.push_back(near);
    // An employee who does not withhold FICA.
    Person exempt = person("0010", "OWEN", "OLA", "999002222", "N");
    put_both(exempt, Money::gross, 1, 500.00, 500.00);
    people.push_back(exempt);
    const qtr::Books books = books_of(people);
    struct Case {
        std::size_t employee;
        std::array<long long, 4> wages, tips;
        long long year_wages, year_tips;
    };
    const Case cases[] = {
        {0, {92000, 50000, 0, 0}, {3000, 0, 0, 0}, 142000, 3000},  // ADAMS: meals out
        {3, {3000000, 1800000, 0, 0}, {0, 0, 0, 0}, 4800000, 0},   // DIAZ: capped
        {2, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0},                     // CRUZ: form 1099
        {6, {4790000, 10000, 0, 0}, {0, 0, 0, 0}, 4800000, 0},     // NEAR: wages first
        {7, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0},                     // OWEN: no FICA
    };
    for (const Case& c : cases) {
        const qtr::EmployeeBooks& e = books.employees[c.employee];
        for (int q = 1; q <= 4; ++q) {
            EXPECT_EQ(e.fica_wages(q), c.wages[static_cast<std::size_t>(q - 1)]) << e.name << q;
            EXPECT_EQ(e.fica_tips(q), c.tips[static_cast<std::size_t>(q - 1)]) << e.name << q;
        }
        EXPECT_EQ(e.fica_wages_year(), c.year_wages) << e.name;
        EXPECT_EQ(e.fica_tips_year(), c.year_tips) << e.name;
    }
}

TEST(QtrBooksFigures, TheCompanyRatesOfTheBlockAreApplied) {
    common::CommonBlock block = company_block();
    block.sui_rate = 0.054;
    block.training_rate = 0.002;
    const qtr::ReportContext context{block, "04-05-1989"};
    const std::string csv =
        qtr::california_quarterly(books_of(fixture()), kNoChecks, 1, context).csv;
    // 8,700.00 of UI wages.
    EXPECT_NE(csv.find("DE 3 ITEM E,EMPLOYER'S UI CONTRIBUTIONS 5.4% TIMES C,469.80,"),
              std::string::npos)
        << csv;
    EXPECT_NE(csv.find("DE 3 ITEM E1,EMPLOYMENT TRAINING TAX (ETT) 0.2% TIMES C,17.40,"),
              std::string::npos)
        << csv;
}

TEST(QtrBooksFigures, AFormTenNinetyNinePayeeIsListedApartFromTheWageStatements) {
    const common::CommonBlock block = company_block();
    const qtr::ReportContext context{block, "04-05-1989"};
    const qtr::Books books = books_of(fixture());
    EXPECT_EQ(qtr::wage_statements(books, context).csv.find("CRUZ"), std::string::npos);
    EXPECT_EQ(page_text(qtr::wage_statements(books, context)).find("CRUZ"), std::string::npos);
    EXPECT_NE(qtr::payees_1099(books, context).csv.find("0003,333445555,\"CRUZ, CARL\""),
              std::string::npos);
    EXPECT_EQ(qtr::federal_quarterly(books, kNoChecks, 1, context).csv.find("0003,"),
              std::string::npos);
}

TEST(QtrBooksFigures, ATerminatedEmployeeIsInTheQuarterPaidAndOnTheYearEndStatements) {
    const common::CommonBlock block = company_block();
    const qtr::ReportContext context{block, "07-05-1989"};
    const qtr::Books books = books_of(fixture());
    const std::string baker = "0002,222334444,\"BAKER, BOB\",";
    EXPECT_NE(qtr::quarterly_register(books, kNoChecks, 1, context).csv.find(baker),
              std::string::npos);
    EXPECT_EQ(qtr::quarterly_register(books, kNoChecks, 2, context).csv.find(baker),
              std::string::npos);
    EXPECT_EQ(qtr::california_quarterly(books, kNoChecks, 2, context).csv.find(baker),
              std::string::npos);
    EXPECT_NE(qtr::wage_statements(books, context)
                  .csv.find(baker + "1 OAK ST,\"FRESNO, CA 93701\","
                                    "02-15-1989,400.00,40.00,400.00"),
              std::string::npos);
}

// --- 401(k) deferrals, SDI taxable wages and the Form 940 exempt payments -----------------

// The printed lines of a report, all pages.
std::vector<std::string> printed_lines(const qtr::Report& report) {
    std::vector<std::string> lines;
    for (const platform::Page& page : report.pages) {
        const std::vector<std::string> page_lines = page.lines();
        lines.insert(lines.end(), page_lines.begin(), page_lines.end());
    }
    return lines;
}

std::size_t count_of(const std::vector<std::string>& lines, std::string_view line) {
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

// The company of the 401(k) cases: deductions 3 and 4 are 401(k) plans by their names; deduction
// 1 is named "401" too, but only 3 and 4 are ever 401(k) deductions.
common::CommonBlock plan_block() {
    common::CommonBlock block = company_block();
    block.deduction_names = {"  401 CLUB DUES", "        SAVINGS", "      401K PLAN",
                             "   401K PLAN #2"};
    return block;
}

// GRAY: 5,000.00 a quarter in quarters 1 and 2, with 350.00 of 401(k) deferrals in quarter 1
// (300.00 in deduction 3, 50.00 in deduction 4) and 200.00 in quarter 2; 25.00 of club dues.
Person gray() {
    Person p = person("0008", "GRAY", "GIL", "888990000", "Y");
    const std::pair<Money, std::array<double, 3>> figures[] = {
        {Money::gross, {5000.00, 5000.00, 10000.00}},
        {Money::federal_tax, {500.00, 500.00, 1000.00}},
        {Money::state_tax, {100.00, 100.00, 200.00}},
        {Money::sdi, {45.00, 45.00, 90.00}},
        {Money::fica, {375.50, 375.50, 751.00}},
        {Money::futa_wages, {5000.00, 2000.00, 7000.00}},
        {Money::sui_wages, {5000.00, 2000.00, 7000.00}}};
    for (const auto& [group, v] : figures) {
        put(p, group, 1, v[0]);
        put(p, group, 2, v[1]);
        put(p, group, 5, v[2]);
    }
    p.ytd.set_text(common::ytd::weeks_field(1), "13");
    p.ytd.set_text(common::ytd::weeks_field(2), "13");
    const std::pair<int, std::array<double, 3>> deductions[] = {
        {1, {25.00, 0, 25.00}}, {3, {300.00, 200.00, 500.00}}, {4, {50.00, 0, 50.00}}};
    for (const auto& [d, v] : deductions) {
        p.ytd.set_single(common::ytd::deduction_field(d, 1), v[0]);
        p.ytd.set_single(common::ytd::deduction_field(d, 2), v[1]);
        p.ytd.set_single(common::ytd::deduction_field(d, 5), v[2]);
    }
    return p;
}

TEST(QtrBooksDeferrals, IncomeTaxWagesLeaveOutTheDeferralsAndNoOtherWagesDo) {
    const common::CommonBlock block = plan_block();
    const qtr::ReportContext context{block, "01-10-1990"};
    const qtr::Books books = books_of({gray()});

    // Form 941: line 2 is the gross less the quarter's deferrals; social security wages keep
    // them. The deferrals are a column of the CSV and a note under the lines.
    struct Quarter {
        int q;
        std::string row, line_2, note;
    };
    const Quarter quarters[] = {
        {1, "0008,888990000,\"GRAY, GIL\",4650.00,500.00,5000.00,0.00,375.50,350.00\r\n", "4650.00",
         "350.00"},
        {2, "0008,888990000,\"GRAY, GIL\",4800.00,500.00,5000.00,0.00,375.50,200.00\r\n", "4800.00",
         "200.00"},
    };
    for (const Quarter& c : quarters) {
        SCOPED_TRACE(c.q);
        const qtr::Report f941 = qtr::federal_quarterly(books, kNoChecks, c.q, context);
        EXPECT_NE(f941.csv.find(c.row), std::string::npos) << f941.csv;
        EXPECT_NE(f941.csv.find("LINE 2,\"TOTAL WAGES AND TIPS SUBJECT TO WITHHOLDING, PLUS "
                                "OTHER COMPENSATION\"," +
                                c.line_2 + ","),
                  std::string::npos)
            << f941.csv;
        EXPECT_NE(f941.csv.find("LINE 6a,TAXABLE SOCIAL SECURITY WAGES 5000.00 X 15.02%,751.00,"),
                  std::string::npos)
            << f941.csv;
        EXPECT_NE(f941.csv.find(",\"401(K) DEFERRALS THIS QUARTER (LEFT OUT OF LINE 2, NOT OF LINE "
                                "6a)\"," +
                                c.note + ","),
                  std::string::npos)
            << f941.csv;
    }

    // W-2: box 10 and the state wages 10,000.00 - 550.00; box 12 keeps the deferrals, box 17
    // shows them beside box 13, on the statement and on the W-3.
    const qtr::Report w2 = qtr::wage_statements(books, context);
    const std::vector<std::string> lines = printed_lines(w2);
    EXPECT_EQ(count_of(lines,
                       "    BOX 10 WAGES, TIPS, OTHER COMPENSATION         9450.00      "
                       "BOX 9  FEDERAL INCOME TAX WITHHELD             1000.00"),
              2u)
        << page_text(w2);
    EXPECT_EQ(count_of(lines,
                       "    BOX 12 SOCIAL SECURITY WAGES                  10000.00      "
                       "BOX 11 SOCIAL SECURITY TAX WITHHELD             751.00"),
              2u)
        << page_text(w2);
    EXPECT_EQ(count_of(lines,
                       "    BOX 13 SOCIAL SECURITY TIPS                       0.00      "
                       "BOX 17 DEFERRED COMPENSATION                    550.00"),
              2u)
        << page_text(w2);
    EXPECT_EQ(count_of(lines,
                       "    STATE WAGES, TIPS, ETC. (CA)                   9450.00      "
                       "STATE INCOME TAX (CA)                           200.00"),
              2u)
        << page_text(w2);
    EXPECT_NE(w2.csv.find("0008,888990000,\"GRAY, GIL\",1 OAK ST,\"FRESNO, CA 93701\",,9450.00,"
                          "1000.00,10000.00,0.00,751.00,9450.00,200.00,90.00,550.00\r\n"),
              std::string::npos)
        << w2.csv;
    EXPECT_NE(w2.csv.find("TOTAL,,,,,,9450.00,1000.00,10000.00,0.00,751.00,9450.00,200.00,90.00,"
                          "550.00\r\n"),
              std::string::npos)
        << w2.csv;
    EXPECT_EQ(w2.csv.find("PASS THE 1989 LIMIT"), std::string::npos) << w2.csv;

    // FUTA and the California wages keep the deferrals.
    const std::string f940 = qtr::federal_unemployment(books, context).csv;
    EXPECT_NE(f940.find("PART I LINE 1,TOTAL PAYMENTS FOR SERVICES OF EMPLOYEES,10000.00,"),
              std::string::npos)
        << f940;
    EXPECT_NE(f940.find("PART I LINE 5,TOTAL TAXABLE WAGES (FIRST 7000.00 OF EACH EMPLOYEE),"
                        "7000.00,"),
              std::string::npos)
        << f940;
    const std::string de6 = qtr::california_quarterly(books, kNoChecks, 1, context).csv;
    EXPECT_NE(de6.find("0008,888990000,\"GRAY, GIL\",5000.00,5000.00,45.00,100.00\r\n"),
              std::string::npos)
        << de6;
    EXPECT_NE(de6.find("DE 3 ITEM B,TOTAL SUBJECT WAGES PAID THIS QUARTER,5000.00,"),
              std::string::npos)
        << de6;
    EXPECT_NE(de6.find("DE 3 ITEM D,STATE DISABILITY INSURANCE (SDI) TAXABLE WAGES,5000.00,"),
              std::string::npos)
        << de6;

    // Without the names the same books have no deferrals: every figure is the gross, and the
    // statement keeps its box 13 line alone.
    const common::CommonBlock plain = company_block();
    const qtr::ReportContext plain_context{plain, "01-10-1990"};
    const qtr::Report plain_w2 = qtr::wage_statements(books, plain_context);
    EXPECT_NE(plain_w2.csv.find(",,10000.00,1000.00,10000.00,0.00,751.00,10000.00,200.00,90.00,"
                                "0.00\r\n"),
              std::string::npos)
        << plain_w2.csv;
    EXPECT_EQ(count_of(printed_lines(plain_w2),
                       "    BOX 13 SOCIAL SECURITY TIPS                       0.00"),
              2u)
        << page_text(plain_w2);
    EXPECT_EQ(qtr::federal_quarterly(books, kNoChecks, 1, plain_context)
                  .csv.find("DEFERRALS THIS QUARTER"),
              std::string::npos);
}

TEST(QtrBooksDeferrals, DeferralsOverTheYearsLimitAreWarnedOf) {
    const common::CommonBlock block = plan_block();
    const qtr::ReportContext context{block, "01-10-1990"};
    // OVER defers 8,000.00 (373.00 over 7,627.00), AT exactly the limit.
    Person over = person("0011", "OVER", "OTTO", "111000111", "Y");
    put_both(over, Money::gross, 1, 40000.00, 40000.00);
    over.ytd.set_single(common::ytd::deduction_field(3, 1), 6000.00);
    over.ytd.set_single(common::ytd::deduction_field(4, 1), 2000.00);
    over.ytd.set_single(common::ytd::deduction_field(3, 5), 6000.00);
    over.ytd.set_single(common::ytd::deduction_field(4, 5), 2000.00);
    Person at = person("0012", "ATKIN", "AL", "222000222", "Y");
    put_both(at, Money::gross, 1, 40000.00, 40000.00);
    at.ytd.set_single(common::ytd::deduction_field(3, 1), 7627.00);
    at.ytd.set_single(common::ytd::deduction_field(3, 5), 7627.00);
    const qtr::Report w2 = qtr::wage_statements(books_of({over, at}), context);

    const std::string warning =
        "WARNING: EMP 0011 OVER, OTTO - 401(K) DEFERRALS 8000.00 PASS THE 1989 LIMIT OF 7627.00 BY "
        "373.00";
    EXPECT_EQ(count_of(printed_lines(w2), "*** " + warning), 1u) << page_text(w2);
    EXPECT_NE(w2.csv.find("WARNING,\"" + warning + "\""), std::string::npos) << w2.csv;
    EXPECT_EQ(w2.csv.find("ATKIN, AL - 401(K)"), std::string::npos) << w2.csv;
    // Box 10 still leaves out all that was deferred.
    EXPECT_NE(w2.csv.find("0011,111000111,\"OVER, OTTO\",1 OAK ST,\"FRESNO, CA 93701\",,32000.00,"),
              std::string::npos)
        << w2.csv;
}

TEST(QtrBooksFigures, SdiTaxableWagesStopAtTheYearsBaseQuarterByQuarter) {
    const common::CommonBlock block = company_block();
    const qtr::ReportContext context{block, "01-10-1990"};
    struct Case {
        const char* name;
        std::array<double, 4> gross;
        std::string_view withhold_sdi;
        std::array<const char*, 4> item_d;
    };
    const Case cases[] = {
        {"below the base",
         {5000.00, 5000.00, 5000.00, 5000.00},
         "Y",
         {"5000.00", "5000.00", "5000.00", "5000.00"}},
        {"crossing it in quarter 2",
         {15000.00, 10000.00, 3000.00, 0},
         "Y",
         {"15000.00", "6900.00", "0.00", "0.00"}},
        {"above it in quarter 1",
         {25000.00, 1000.00, 0, 0},
         "Y",
         {"21900.00", "0.00", "0.00", "0.00"}},
        {"the last cent under it",
         {21899.99, 0.02, 0, 0},
         "Y",
         {"21899.99", "0.01", "0.00", "0.00"}},
        {"a correcting check back under it",
         {22000.00, -300.00, 500.00, 0},
         "Y",
         {"21900.00", "-200.00", "200.00", "0.00"}},
        {"no SDI withheld", {3000.00, 3000.00, 0, 0}, "N", {"0.00", "0.00", "0.00", "0.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Person p = person("0013", "SDIA", "SUE", "333000333", "Y");
        p.employee.set_text(common::emp::withhold_sdi, c.withhold_sdi);
        double year = 0;
        for (int q = 1; q <= 4; ++q) {
            put(p, Money::gross, q, c.gross[static_cast<std::size_t>(q - 1)]);
            year += c.gross[static_cast<std::size_t>(q - 1)];
        }
        put(p, Money::gross, 5, year);
        const qtr::Books books = books_of({p});
        for (int q = 1; q <= 4; ++q) {
            if (c.gross[static_cast<std::size_t>(q - 1)] == 0) continue;  // not in the quarter
            const std::string csv = qtr::california_quarterly(books, kNoChecks, q, context).csv;
            EXPECT_NE(csv.find(std::string("DE 3 ITEM D,STATE DISABILITY INSURANCE (SDI) TAXABLE "
                                           "WAGES,") +
                               c.item_d[static_cast<std::size_t>(q - 1)] + ","),
                      std::string::npos)
                << "quarter " << q << "\n"
                << csv;
        }
    }
}

TEST(QtrBooksFigures, FormNineFortyExemptPaymentsAndPaymentsOverTheBase) {
    const common::CommonBlock block = plan_block();
    const qtr::ReportContext context{block, "01-10-1990"};
    // HALE: 9,000.00 with 200.00 of meals, FUTA wages 7,000.00: 200.00 exempt, 1,800.00 over.
    Person hale = person("0014", "HALE", "HAL", "444000444", "Y");
    put_both(hale, Money::gross, 1, 9000.00, 9000.00);
    put_both(hale, Money::meals, 1, 200.00, 200.00);
    put_both(hale, Money::futa_wages, 1, 7000.00, 7000.00);
    // IRWIN: a son withholding no FICA, who has no FUTA wages: his 3,000.00 are exempt.
    Person irwin = person("0015", "IRWIN", "IKE", "555000555", "N");
    put_both(irwin, Money::gross, 1, 3000.00, 3000.00);
    // JONES: 4,000.00 with 500.00 of 401(k) deferrals, all FUTA wages: nothing exempt.
    Person jones = person("0016", "JONES", "JO", "666000666", "Y");
    put_both(jones, Money::gross, 1, 4000.00, 4000.00);
    put_both(jones, Money::futa_wages, 1, 4000.00, 4000.00);
    jones.ytd.set_single(common::ytd::deduction_field(3, 1), 500.00);
    jones.ytd.set_single(common::ytd::deduction_field(3, 5), 500.00);
    // KING: a form-1099 payee, outside the form.
    Person king = person("0017", "KING", "KAY", "777000777", "N");
    king.employee.set_text(common::emp::form_1099, "1");
    put_both(king, Money::gross, 1, 5000.00, 5000.00);
    const qtr::Report f940 =
        qtr::federal_unemployment(books_of({hale, irwin, jones, king}), context);

    // Line 1 16,000.00; line 2 200.00 + 3,000.00; line 5 11,000.00; line 3 16,000.00 -
    // 3,200.00 - 11,000.00 = 1,800.00; line 4 3,200.00 + 1,800.00 = 5,000.00 = line 1 - line 5.
    const std::vector<std::string> lines = printed_lines(f940);
    const std::vector<std::string> expected = {
        "  PART I LINE 1   TOTAL PAYMENTS FOR SERVICES OF EMPLOYEES                                "
        "   "
        "           16000.00",
        "  PART I LINE 2   EXEMPT PAYMENTS (MEALS, AND THE PAY OF EMPLOYEES EXEMPT FROM FUTA)      "
        "   "
        "            3200.00",
        "  PART I LINE 3   PAYMENTS OVER THE FIRST 7000.00 TO EACH EMPLOYEE (LINE 1 - LINE 2 - "
        "LINE "
        "5)            1800.00",
        "  PART I LINE 4   TOTAL EXEMPT PAYMENTS (LINES 2 AND 3)                                   "
        "   "
        "            5000.00",
        "  PART I LINE 5   TOTAL TAXABLE WAGES (FIRST 7000.00 OF EACH EMPLOYEE)                    "
        "   "
        "           11000.00"};
    auto first = std::find(lines.begin(), lines.end(), expected[0]);
    ASSERT_NE(first, lines.end()) << page_text(f940);
    ASSERT_LE(expected.size(), static_cast<std::size_t>(lines.end() - first)) << page_text(f940);
    EXPECT_EQ(std::vector<std::string>(first, first + static_cast<long>(expected.size())), expected)
        << page_text(f940);
    EXPECT_NE(
        f940.csv.find("PART I LINE 3,PAYMENTS OVER THE FIRST 7000.00 TO EACH EMPLOYEE (LINE 1 "
                      "- LINE 2 - LINE 5),1800.00,"),
        std::string::npos)
        << f940.csv;
    EXPECT_NE(f940.csv.find("PART I LINE 4,TOTAL EXEMPT PAYMENTS (LINES 2 AND 3),5000.00,"),
              std::string::npos)
        << f940.csv;
}

TEST(QtrBooksScreen, TheProposedQuarterIsTheLastClosedOne) {
    struct Case {
        int year, month, quarter;
    };
    const Case cases[] = {{1989, 1, 1}, {1989, 3, 1},  {1989, 4, 1}, {1989, 6, 1},
                          {1989, 7, 2}, {1989, 12, 3}, {1990, 1, 4}, {1988, 12, 1}};
    for (const Case& c : cases) {
        platform::DateTime date;
        date.year = c.year;
        date.month = c.month;
        date.day = 15;
        EXPECT_EQ(qtr::proposed_quarter(date), c.quarter) << c.month << "-" << c.year;
    }
    EXPECT_EQ(qtr::export_folder("C:\\PAY89\\"), "C:\\EXPORT\\");
    EXPECT_EQ(qtr::export_folder("D:\\"), "D:\\EXPORT\\");
}

// --- the program through the real master menu ---------------------------------------------

constexpr const char* kMain = "C:\\PAY89\\1989TALY";

std::string down_to(int item) {
    std::string keys;
    for (int i = 1; i < item; ++i) keys += "<Down>";
    return keys;
}

class QtrBooksProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        machine.install_standard();
        std::vector<Person> people = fixture();
        std::string emp, ytd;
        for (const Person& p : people) {
            emp += p.employee.bytes();
            ytd += p.ytd.bytes();
        }
        machine.write("C:\\PAY89\\000001.EMP", emp);
        machine.write("C:\\PAY89\\000001.YTD", ytd);
        machine.write("C:\\PAY89\\000001.KEY", " " + std::to_string(people.size()) + "     " +
                                                   "     6" + std::string(36, ' '));
        machine.give_block(company_block());
    }

    static bool is_master_menu(const scenario::ScreenDump& dump) {
        return dump.program == "1989TALY" && dump.contains("MASTER MENU");
    }

    // The printer bytes of reports sent one after the other.
    static std::string printed(const std::vector<qtr::Report>& reports) {
        std::string out;
        for (const qtr::Report& r : reports) {
            out += "\x0f";
            for (std::size_t p = 0; p < r.pages.size(); ++p) {
                if (p > 0) out += "\f\r\n";
                for (const std::string& line : r.pages[p].lines()) out += line + "\r\n";
            }
            out += "\x12\f";
        }
        return out;
    }

    Machine machine;
};

TEST_F(QtrBooksProgram, QuarterEndReportsPrintExportAndHandBack) {
    auto run = machine.run(kMain, down_to(10) + "<Enter><dump><F7><dump><Enter><dump><Ctrl-S>");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    auto dumps = run.script_dumps();
    ASSERT_EQ(dumps.size(), 3u);
    EXPECT_EQ(dumps[0].program, "QTRBOOKS");
    EXPECT_TRUE(dumps[0].contains("QUARTER END REPORTS")) << dumps[0].text_block();
    // 06-15-1989: the first quarter is the last one closed.
    EXPECT_EQ(dumps[0].text(11, 10, 35), "QUARTER TO REPORT (1, 2, 3 OR 4): 1")
        << dumps[0].text_block();
    EXPECT_TRUE(dumps[1].contains("CSV FILES WRITTEN TO C:\\EXPORT\\")) << dumps[1].text_block();
    EXPECT_TRUE(is_master_menu(dumps[2])) << dumps[2].text_block();

    const common::CommonBlock block = company_block();
    const qtr::ReportContext context{block, "06-15-1989"};
    const std::vector<qtr::Report> reports =
        qtr::quarter_end_reports(books_of(fixture()), kNoChecks, 1, context);
    EXPECT_EQ(machine.printer("LPT1"), printed(reports));
    for (const qtr::Report& r : reports)
        EXPECT_EQ(machine.read("C:\\EXPORT\\" + r.csv_name), r.csv) << r.csv_name;
}

// Each report's status line is shown before the report prints, no key awaited.
TEST_F(QtrBooksProgram, EachReportIsShownBeforeItPrints) {
    machine.env["KORVALDEN_LOG_REFRESHES"] = "1";
    auto run = machine.run(kMain, down_to(10) + "<Enter><F7><Enter><Ctrl-S>");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    const common::CommonBlock block = company_block();
    const qtr::ReportContext context{block, "06-15-1989"};
    const std::vector<qtr::Report> reports =
        qtr::quarter_end_reports(books_of(fixture()), kNoChecks, 1, context);
    ASSERT_FALSE(reports.empty());
    for (const qtr::Report& r : reports) {
        const std::string status = ("PRINTING " + r.title).substr(0, 78);
        const bool shown = std::any_of(run.dumps.begin(), run.dumps.end(), [&](const auto& d) {
            return d.program == "QTRBOOKS" && d.label.starts_with("refresh ") &&
                   d.trimmed(22).find(status) != std::string::npos;
        });
        EXPECT_TRUE(shown) << status;
    }
}

TEST_F(QtrBooksProgram, APrinterThatLosesLinesIsNotReportedAsPrinted) {
    // Every line fails on /dev/full; each off-line prompt takes a key ("x" beeps on the menu
    // once the program has handed back).
    machine.env["KORVALDEN_LPT1"] = "/dev/full";
    std::string keys = down_to(17) + "<Enter><Down><Down><Down><Enter><F7>";
    for (int i = 0; i < 400; ++i) keys += "x<dump>";
    auto run = machine.run(kMain, keys + "<Ctrl-S>");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    const std::vector<scenario::ScreenDump> dumps = run.script_dumps();
    const scenario::ScreenDump* last = nullptr;
    for (const auto& d : dumps)
        if (d.program == "QTRBOOKS") last = &d;
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->contains("PRINTER LOST LINES: PRINT AGAIN")) << last->text_block();
    EXPECT_FALSE(last->contains("REPORTS PRINTED")) << last->text_block();
}

TEST_F(QtrBooksProgram, AnotherQuarterAndF4) {
    // Quarter 2 typed over the proposal.
    auto run = machine.run(kMain, down_to(10) + "<Enter>2<F7><Enter><dump><Ctrl-S>");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    const common::CommonBlock block = company_block();
    const qtr::ReportContext context{block, "06-15-1989"};
    const auto reports = qtr::quarter_end_reports(books_of(fixture()), kNoChecks, 2, context);
    EXPECT_EQ(machine.read("C:\\EXPORT\\Q2REG.CSV"), reports[0].csv);
    EXPECT_FALSE(machine.exists("C:\\EXPORT\\Q1REG.CSV"));

    // A quarter out of range is refused; F4 goes back printing nothing more.
    const std::string before = machine.printer("LPT1");
    run = machine.run(kMain, down_to(10) + "<Enter>5<F7><dump><F4><dump><Ctrl-S>");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    auto dumps = run.script_dumps();
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_TRUE(dumps[0].contains("The quarter must be 1, 2, 3 or 4.")) << dumps[0].text_block();
    EXPECT_TRUE(is_master_menu(dumps[1])) << dumps[1].text_block();
    EXPECT_EQ(machine.printer("LPT1"), before);
}

TEST_F(QtrBooksProgram, YearEndAndTheYtdRegisterFromTheMiscReportsMenu) {
    auto run = machine.run(kMain, down_to(11) + "<Enter><dump><F7><Enter><dump>" + down_to(17) +
                                      "<Enter><Down><Down><Down><Enter><dump><F7><Enter><dump>"
                                      "<Ctrl-S>");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    auto dumps = run.script_dumps();
    ASSERT_EQ(dumps.size(), 4u);
    EXPECT_TRUE(dumps[0].contains("YEAR END REPORTS")) << dumps[0].text_block();
    EXPECT_TRUE(is_master_menu(dumps[1])) << dumps[1].text_block();
    EXPECT_TRUE(dumps[2].contains("YEAR-TO-DATE EARNINGS REGISTER")) << dumps[2].text_block();
    EXPECT_TRUE(is_master_menu(dumps[3])) << dumps[3].text_block();

    const common::CommonBlock block = company_block();
    const qtr::ReportContext context{block, "06-15-1989"};
    const qtr::Books books = books_of(fixture());
    std::vector<qtr::Report> reports = qtr::year_end_reports(books, context);
    reports.push_back(qtr::ytd_register(books, context));
    EXPECT_EQ(machine.printer("LPT1"), printed(reports));
    for (const qtr::Report& r : reports)
        EXPECT_EQ(machine.read("C:\\EXPORT\\" + r.csv_name), r.csv) << r.csv_name;
}

TEST_F(QtrBooksProgram, AYearToDateFileCutShortNamesTheRecordsItLacks) {
    // A seventh employee, and a .YTD whose sixth record stops after 100 bytes.
    std::vector<Person> people = fixture();
    people.push_back(person("0007", "GRAY", "GIL", "777889999", "Y"));
    std::string emp, ytd;
    for (const Person& p : people) {
        emp += p.employee.bytes();
        ytd += p.ytd.bytes();
    }
    machine.write("C:\\PAY89\\000001.EMP", emp);
    machine.write("C:\\PAY89\\000001.YTD", ytd.substr(0, 5 * 458 + 100));
    machine.write("C:\\PAY89\\000001.KEY",
                  " 7     " + std::string("     7") + std::string(36, ' '));
    auto run = machine.run(kMain, down_to(11) + "<Enter><F7><Enter><dump><Ctrl-S>");
    ASSERT_EQ(run.exit_status, 0) << run.error_output;
    const std::string csv = machine.read("C:\\EXPORT\\W2.CSV");
    EXPECT_NE(csv.find("WARNING,\"DAMAGED YEAR-TO-DATE RECORD 6: EMP 0006 FOX, FRED - "
                       "YEAR-TO-DATE RECORD CUT SHORT AT 100 OF 458 BYTES - LEFT OUT OF THIS "
                       "REPORT\""),
              std::string::npos)
        << csv;
    EXPECT_NE(csv.find("WARNING,\"DAMAGED YEAR-TO-DATE RECORD 7: EMP 0007 GRAY, GIL - YEAR-TO-DATE "
                       "RECORD MISSING (FILE TOO SHORT) - LEFT OUT OF THIS REPORT\""),
              std::string::npos)
        << csv;
    // The totals are those of the five sound records, and say that two are left out.
    EXPECT_NE(csv.find("TOTAL,,,,,,57210.00,11190.00,50130.00,30.00,3766.27,57210.00,2788.00,"
                       "214.20,0.00\r\nWARNING,THE TOTALS LEAVE OUT 2 DAMAGED"),
              std::string::npos)
        << csv;
}

}  // namespace
