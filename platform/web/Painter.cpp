/*
 * Lays a web view's page out through PageLayout, then paints the box tree depth first, each box
 * before its children. Boxes outside the visible rect are skipped, and painting is clipped
 * wherever a box clips. Hit testing walks the same tree in reverse paint order. Images come from
 * what the view loaded, else from data: and file: URLs read directly, and canvas boxes get their
 * pixels after layout.
 */
#include "platform/web/Painter.h"

#include "platform/crypto/Base64.h"
#include "platform/foundation/PercentEncoding.h"
#include "platform/foundation/URL.h"
#include "platform/web/DocumentReader.h"
#include "platform/web/PageLayout.h"
#include "platform/web/PageURL.h"
#include "platform/web/WebView.h"

namespace web {

namespace {

void drawBitmap(graphics::BitmapContext& context, const graphics::Image& image,
                const graphics::Rect& rect, double alpha) {
    auto bitmap = image.uprightBitmap();
    if (!bitmap || bitmap->width() == 0 || bitmap->height() == 0 || rect.isEmpty()) {
        return;
    }
    // Scales the bitmap's pixel size onto the rect and moves it to the rect's origin: a 100×50
    // bitmap in a 200×50 rect gets scale 2 by 1. Empty bitmaps and rects return above, which keeps
    // the divisions defined.
    auto t = graphics::AffineTransform::makeScale(rect.size.width / bitmap->width(),
                                                  rect.size.height / bitmap->height());
    t.tx = rect.origin.x;
    t.ty = rect.origin.y;
    context.drawBitmap(*bitmap, t, alpha);
}

void drawBorders(graphics::BitmapContext& context, const LayoutBox& box,
                 const BoxDecoration& decoration) {
    const auto& f = box.frame;
    const auto& b = decoration.border;
    if (b[0] <= 0 && b[1] <= 0 && b[2] <= 0 && b[3] <= 0) {
        return;
    }
    // Sides are indexed top, right, bottom, left; each side is a full-length strip along the
    // frame's edge in the one border colour.
    context.setFillColor(decoration.borderColor);
    context.fillRect({f.origin.x, f.origin.y, f.size.width, b[0]});
    context.fillRect({f.maxX() - b[1], f.origin.y, b[1], f.size.height});
    context.fillRect({f.origin.x, f.maxY() - b[2], f.size.width, b[2]});
    context.fillRect({f.origin.x, f.origin.y, b[3], f.size.height});
}

// Gives canvas boxes the pixels their canvas holds now.
void attachCanvases(LayoutBox& box, const CanvasBindings& canvases) {
    if (box.decoration && box.decoration->canvas != 0) {
        box.decoration->image = canvases.image(box.decoration->canvas);
    }
    for (auto& child : box.children) {
        attachCanvases(child, canvases);
    }
}

}  // namespace

void Painter::paint(graphics::BitmapContext& context, const LayoutBox& box, double alpha,
                    const std::optional<graphics::Rect>& visible) {
    // Opacity multiplies down the tree; once it falls to 0.001 or below, the box and all its
    // children are skipped.
    alpha *= box.opacity;
    if (alpha <= 0.001) {
        return;
    }
    const auto& f = box.frame;
    const bool shows = !visible || (f.maxX() >= visible->minX() && f.minX() <= visible->maxX() &&
                                    f.maxY() >= visible->minY() && f.minY() <= visible->maxY());
    // A hidden box paints nothing itself, but its children are still walked below.
    if (shows && !box.hidden) {
        context.saveGState();
        context.setAlpha(alpha);
        const auto& background = box.background();
        if (background && background->alpha() > 0) {
            context.setFillColor(*background);
            context.fillRect(box.frame);
        }
        if (const auto* decoration = box.decoration.get()) {
            if (decoration->backgroundImage) {
                context.saveGState();
                context.clipToRect(box.frame);
                drawBitmap(context, *decoration->backgroundImage,
                           {box.frame.origin, decoration->backgroundImage->size()}, alpha);
                context.restoreGState();
            }
            drawBorders(context, box, *decoration);
            if (decoration->image) {
                drawBitmap(context, *decoration->image, decoration->content, alpha);
            }
        }
        if (!box.text.empty() && box.textStyle) {
            const auto& font = box.textStyle->font;
            context.setFillColor(box.textStyle->color);
            // Centres the text in the frame by the font's empty-string height: a 20-high frame and
            // a 14-high font draw it 3 below the top.
            double fontHeight = font.measure("").height;
            context.drawText(
                box.text,
                {box.frame.origin.x, box.frame.origin.y + (box.frame.size.height - fontHeight) / 2},
                font);
        }
        context.restoreGState();
    }
    // A clipping box off screen can show no children. A non-clipping one still walks them, since
    // they may overflow it into view.
    if (box.children.empty() || (box.clips && !shows)) {
        return;
    }
    auto inside = visible;
    if (box.clips) {
        context.saveGState();
        context.clipToRect(box.frame);
        if (inside) {
            inside = inside->intersection(box.frame);
        }
    }
    for (const auto& child : box.children) {
        paint(context, child, alpha, inside);
    }
    if (box.clips) {
        context.restoreGState();
    }
}

const LayoutBox* Painter::boxAtPoint(const LayoutBox& root, graphics::Point point) {
    // A clipping box that does not hold the point hides its whole subtree from the hit test.
    if (root.clips && !root.frame.contains(point)) {
        return nullptr;
    }
    // Children are tried last first, the reverse of paint order, and before the box itself, so the
    // topmost and innermost box wins.
    for (auto it = root.children.rbegin(); it != root.children.rend(); ++it) {
        if (const auto* found = boxAtPoint(*it, point)) {
            return found;
        }
    }
    // Boxes with no element never answer, so the point falls to an enclosing element's box.
    if (!root.element.empty() && !root.hidden && root.frame.contains(point)) {
        return &root;
    }
    return nullptr;
}

std::optional<LayoutBox> Painter::layoutPage(WebView& view) {
    // Frame documents are read by id through the view, 0 being the top document; DocumentReader is
    // handed the same lookup.
    auto frames = [&view](int id) { return view.frameDocumentText(id); };
    auto document = DocumentReader::parse(frames(0), frames);
    if (!document) {
        return std::nullopt;
    }
    return layoutDocument(view, *document, view.bounds().size, view.scrollView()->contentOffset());
}

LayoutBox Painter::layoutDocument(const WebView& view, const PageDocument& document,
                                  graphics::Size viewport, graphics::Point scroll,
                                  std::vector<Position>* positions) {
    // Images the page loaded, else those at hand without a load.
    auto images = [&view](const std::string& src, const std::string& documentURL) {
        // Resolves the written src against its document and asks the view for that absolute URL.
        // It falls back to loadImage when the URL does not resolve or the view holds no image for
        // it.
        auto base = foundation::URL::fromString(documentURL);
        auto url = base ? PageURL::resolve(src, *base) : std::nullopt;
        if (auto image = url ? view.loadedImage(url->absoluteString()) : nullptr) {
            return image;
        }
        return loadImage(src, documentURL);
    };
    auto page = PageLayout::layout(document, viewport, images, scroll, positions);
    attachCanvases(page, view.canvases());
    return page;
}

void Painter::drawPage(graphics::BitmapContext& context, WebView& view) {
    auto b = view.bounds();
    context.saveGState();
    context.clipToRect(b);
    if (view.isOpaque()) {
        context.setFillColor(graphics::Color::whiteColor());
        context.fillRect(b);
    }
    if (auto page = layoutPage(view)) {
        const auto offset = view.scrollView()->contentOffset();
        // Moves the scroll offset to the bounds' origin: with bounds at (10, 20) and offset (0,
        // 300), page point (0, 300) lands at (10, 20). The visible rect stays in page coordinates.
        context.translateCTM(b.origin.x - offset.x, b.origin.y - offset.y);
        paint(context, *page, 1, graphics::Rect{offset, b.size});
    }
    context.restoreGState();
}

graphics::Image::Ptr Painter::snapshot(WebView& view) {
    auto context = graphics::BitmapContext::createImageContext(view.bounds().size, false, 1);
    if (!context) {
        return nullptr;
    }
    auto b = view.bounds();
    context->translateCTM(-b.origin.x, -b.origin.y);
    if (auto background = view.backgroundColor()) {
        context->setFillColor(*background);
        context->fillRect(b);
    }
    drawPage(*context, view);
    return context->makeImage();
}

graphics::Image::Ptr Painter::loadImage(const std::string& url, const std::string& document) {
    if (url.rfind("data:", 0) == 0) {
        auto comma = url.find(',');
        if (comma == std::string::npos) {
            return nullptr;
        }
        // The header is the text between "data:" and the first comma, such as "image/png;base64".
        // A trailing ";base64" picks Base64 decoding that skips unknown characters; otherwise the
        // payload is percent-decoded. Either failing gives nullptr.
        std::string header = url.substr(5, comma - 5);
        std::string payload = url.substr(comma + 1);
        std::optional<foundation::Data> bytes;
        if (header.size() >= 7 && header.compare(header.size() - 7, 7, ";base64") == 0) {
            bytes =
                crypto::Base64::decode(payload, crypto::Base64::Decoding::IgnoreUnknownCharacters);
        } else if (auto text = foundation::removingPercentEncoding(payload)) {
            bytes = foundation::Data(text->begin(), text->end());
        }
        return bytes ? graphics::Image::imageWithData(*bytes) : nullptr;
    }
    auto base = foundation::URL::fromString(document);
    // Other URLs are read only when both the document and the resolved URL are file URLs, from the
    // resolved path.
    if (!base || !base->isFileURL()) {
        return nullptr;
    }
    auto resolved = PageURL::resolve(url, *base);
    if (!resolved || !resolved->isFileURL()) {
        return nullptr;
    }
    return graphics::Image::imageWithContentsOfFile(resolved->path());
}

}  // namespace web
