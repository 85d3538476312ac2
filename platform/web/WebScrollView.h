#pragma once

// The scroll view of a web view: its content is the page laid out, its
// offset the page's scroll position. Its content size is the page's, asked
// of the page when it is read; a new offset (a finger's drag, the
// application's code) is told to the page, and the page's own scrolling
// moves it without being told back.

#include <functional>
#include <optional>

#include "platform/ui/ScrollView.h"

namespace web {

class WebScrollView : public ui::ScrollView {
  public:
    using PageSize = std::function<std::optional<graphics::Size>()>;
    using Scrolled = std::function<void(graphics::Point offset)>;

    WebScrollView(const graphics::Rect& frame, PageSize pageSize, Scrolled scrolled);

    std::string className() const override { return "WebScrollView"; }

    // The page's size, or the last one known while the page cannot say.
    graphics::Size contentSize() const override;
    void setBounds(const graphics::Rect& bounds) override;
    // The page scrolled itself to `offset`.
    void followPage(graphics::Point offset);
    // The web view is gone: nothing is asked of it any more.
    void detach();

  private:
    PageSize pageSize_;
    Scrolled scrolled_;
    bool following_ = false;
    mutable std::optional<graphics::Size> known_;
};

}  // namespace web
