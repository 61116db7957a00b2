#pragma once
#include "inherited/errors.h"

#include <QtGlobal>
#include <exception>

namespace inherited {

// Runs a handler at the boundary of a Qt event or slot: nothing may leave it, but nothing is
// dropped without a word either.
template <typename F>
void guarded(const char *where, F &&f)
{
    try {
        f();
    } catch (const DvfError &e) {
        qWarning("%s: error %d: %s", where, e.number(), qPrintable(e.description()));
    } catch (const std::exception &e) {
        qWarning("%s: %s", where, e.what());
    } catch (...) {
        qWarning("%s: unknown exception", where);
    }
}

} // namespace inherited
