#pragma once
// Runs a gst-launch style pipeline to its end, for the fixtures that encode test media.
#include <QString>

// True when the pipeline parsed and reached its end of stream within a minute.
bool RunPipelineToEnd(const QString& description);
