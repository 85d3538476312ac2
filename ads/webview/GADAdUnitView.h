#pragma once

// A view that stands for one ad unit where the application placed it (the
// banner): the publisher toolbar opened from an ad page inside it is for
// that unit.

#include <optional>
#include <string>

class GADAdUnitView {
  public:
    virtual ~GADAdUnitView() = default;

    virtual std::optional<std::string> adUnitID() const = 0;
};
