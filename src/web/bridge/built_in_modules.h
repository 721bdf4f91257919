#pragma once

#include <map>
#include <memory>
#include <string>

class KVNJSProcessModule;

/// The modules that the dispatcher starts with, by name. Their constructors must not ask for the dispatcher.
std::map<std::string, std::shared_ptr<KVNJSProcessModule>> createBuiltInModules();
