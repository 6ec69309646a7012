// Where the user's Chromium goes Home. Chromium keeps its home page in the profile; the
// page the palette would otherwise show is webshell's home page, or the start page the
// program installs as a file that either browser can load.
#pragma once

#include <string>

namespace jorv::chromium {

// The home page the profile sets (its Default/Preferences "homepage", unless the profile
// says Home is the new-tab page); empty when it sets none. An empty user_data_dir is the
// user's own profile folder ($CHROME_CONFIG_HOME, else $XDG_CONFIG_HOME/chromium, else
// ~/.config/chromium).
std::string ProfileHomePage(const std::string& user_data_dir);

// The first of: the profile's home page, webshell's home page, the start page.
std::string ChooseHomePage(const std::string& user_data_dir, const std::string& webshell_home,
                           const std::string& start_page);

}  // namespace jorv::chromium
