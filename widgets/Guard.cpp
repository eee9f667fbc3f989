/*
 * Calls the body and hands whatever it throws to the error report, wrapping non-standard
 * exceptions in a runtime_error.
 */
#include "Guard.h"

#include "app/ErrorReport.h"

#include <stdexcept>

namespace guard {

void run(const std::function<void()>& body)
{
    try {
        body();
    } catch (const std::exception& e) {
        error_report::report(e);
    } catch (...) {
        error_report::report(std::runtime_error("unknown error"));
    }
}

}
