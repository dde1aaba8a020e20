#pragma once

#include "core/AppError.h"

// A failure of the batch report command: the Portuguese text for standard error and the
// exit status that tells a script what went wrong.
class BatchError : public AppError
{
public:
    enum ExitCode : int
    {
        Success = 0,
        OtherFailure = 1,
        BadArguments = 2,
        NoConnection = 3,
        NoRows = 4,
        CannotCompose = 5,
        CannotWrite = 6,
        // Not a failure: --conferencia listed something to look at.
        FindingsListed = 7,
    };

    BatchError(ExitCode code, QString text) : AppError(std::move(text)), m_code(code) {}
    [[nodiscard]] ExitCode exitCode() const noexcept { return m_code; }

private:
    ExitCode m_code;
};
