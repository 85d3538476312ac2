#pragma once

#include <string>

namespace foundation {

// An error as the platform reports it: a domain, a code within the domain, a
// text for people and, where known, why it happened (empty when not). Nothing
// throws across a subsystem's boundary; failures travel as values of this type.
struct Error {
    std::string domain;
    long code = 0;
    std::string localizedDescription;
    std::string localizedFailureReason = {};

    friend bool operator==(const Error&, const Error&) = default;
};

}  // namespace foundation
