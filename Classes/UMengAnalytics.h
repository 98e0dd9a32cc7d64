#pragma once

#include <string>

// Kinds of analytics record, sent to the host as a Java int.
enum UMengEventType {
    UMENG_EVENT_CLICK = 0,  // a counted event, named by its identifier
    UMENG_PAGE_START = 1,   // a page begins, named by the page (the layer's class name)
    UMENG_PAGE_END = 2,     // the same page ends
};

// Sends one record through the host; dropped silently when the host has no analytics method.
void sendUmengMsg(const std::string& name, UMengEventType kind);
