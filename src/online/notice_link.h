#pragma once
#include <string>

// Addresses the update notice may open in the browser.

// The maker's home page on the given host: "https://" + host + "/".
std::string HomePageAddress(const std::string& host);

// The address the notice's link opens. The download address comes from the
// network, so it is opened only when it is a plain web address: "http://" or
// "https://" (any case) with something after it, and no blank, control
// character or double quote anywhere (a quote could break out of the quoted
// command line the shell hands to the browser). Anything else gives the home
// page.
std::string NoticeLinkTarget(const std::string& downloadUrl, const std::string& homePage);
