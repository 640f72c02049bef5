// The maker's homepage: the H key opens it and the info page shows it, so
// both read it from here.
#pragma once

constexpr const char* kHomepageHost = "quorel.example.org";
constexpr const char* kHomepageAddress = "https://quorel.example.org/";
