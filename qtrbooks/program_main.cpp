// QTRBOOKS: the quarter-end and year-end reports and the year-to-date earnings register.
#include "common/program_frame.h"
#include "qtrbooks/quarter_books.h"

int main() {
    common::run_program("QTRBOOKS", common::KitVariant::main_program(), qtr::quarter_books);
}
