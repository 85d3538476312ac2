#pragma once

// The slot behind an ad web view as the MRAID script interception and the
// MRAID messages see it: which script it needs, the mark that its ad is an
// MRAID ad, its ad closing where it is shown, and its ad's view moving on
// screen. Main thread.

class GADWebView;

class GADMRAIDAdSlot {
  public:
    virtual ~GADMRAIDAdSlot() = default;
    virtual bool isInterstitialSlot() const = 0;
    // The slot's loading and current ads become MRAID ads.
    virtual void willLoadMRAIDAd() = 0;
    // The slot's request asks for child-directed treatment.
    virtual bool isChildDirected() const { return false; }
    // The ad of the page in `webView` closed itself where it is shown (not
    // over the whole screen).
    virtual void closeAdInPlace(GADWebView& webView) { (void)webView; }
    // `webView` may have moved or changed size on screen.
    virtual void adViewDidMove(GADWebView& webView) { (void)webView; }
};
