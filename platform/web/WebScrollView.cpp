/*
 * Adapts a scroll view to a page: the content size comes from the page when it reports one, and
 * offset changes are passed back through the scrolled callback, except those the page itself
 * pushes through followPage.
 */
#include "platform/web/WebScrollView.h"

namespace web {

WebScrollView::WebScrollView(const graphics::Rect& frame, PageSize pageSize, Scrolled scrolled)
    : ui::ScrollView(frame), pageSize_(std::move(pageSize)), scrolled_(std::move(scrolled)) {}

graphics::Size WebScrollView::contentSize() const {
    // The last size the page reported is kept and reused whenever the callback is gone or returns
    // none.
    if (auto size = pageSize_ ? pageSize_() : std::nullopt) {
        known_ = *size;
    }
    return known_ ? *known_ : ui::ScrollView::contentSize();
}

void WebScrollView::setBounds(const graphics::Rect& bounds) {
    const auto before = this->bounds().origin;
    ui::ScrollView::setBounds(bounds);
    const auto after = this->bounds().origin;
    // following_ is true only during followPage, so offsets the page requested itself never call
    // back into it.
    if (!(after == before) && !following_ && scrolled_) {
        scrolled_(after);
    }
}

void WebScrollView::followPage(graphics::Point offset) {
    following_ = true;
    setContentOffset(offset);
    following_ = false;
}

void WebScrollView::detach() {
    pageSize_ = nullptr;
    scrolled_ = nullptr;
}

}  // namespace web
