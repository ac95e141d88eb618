#pragma once
// The browser's device services (see WebDevices.cpp).
namespace engine::web {

// The page's answer to fetch request `id`: the body when ok, else why not.
void pageFetched(int id, bool ok, int status, const char* text);

}  // namespace engine::web
