#pragma once

// The groups of "system" methods, each in the file of its name. A group with state of its own keeps it in an object
// that its handlers share, or in a child of the module.

class KVNJSProcSystemModule;
struct KVNWebJSData;

namespace bridge {
class Params;
}

/// A call's parameters as every "system" method reads them: no text fails a call, and what is no object gives the
/// defaults.
bridge::Params systemParams(const KVNWebJSData& call);

void registerArtifactMethods(KVNJSProcSystemModule& module);
void registerClientMethods(KVNJSProcSystemModule& module);
void registerConfigMethods(KVNJSProcSystemModule& module);
void registerDownloadMethods(KVNJSProcSystemModule& module);
void registerFileMethods(KVNJSProcSystemModule& module);
void registerImageMethods(KVNJSProcSystemModule& module);
void registerOpeningMethods(KVNJSProcSystemModule& module);
void registerScreenshotMethods(KVNJSProcSystemModule& module);
void registerWindowMethods(KVNJSProcSystemModule& module);
