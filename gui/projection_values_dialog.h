// "Scale_Dlg", caption "Edit Projection Values": the centre and scale of the maps.
#pragma once

#include <QDialog>

#include "report/prompt.h"

struct ProjectionValues {
  double centerLatitude = 38.0;    // degrees, -90..90
  double centerLongitude = -78.0;  // degrees, -180..180
  double scale = 1.0;              // 1..10
};

// Edits 100 "Center Lat", 101 "Center Lon" and 102 "Scale", shown with "% 7.2lf". OK reads
// them as reals within -90..90, -180..180 and 1..10; the first one out of range shows the
// range message through prompt and keeps the dialog open.
class ProjectionValuesDialog : public QDialog {
  Q_OBJECT

 public:
  ProjectionValuesDialog(Prompt& prompt, const ProjectionValues& values, QWidget* parent = nullptr);

  // The values read by OK.
  const ProjectionValues& Values() const { return values_; }

  void accept() override;

 private:
  Prompt& prompt_;
  ProjectionValues values_;
};
