#pragma once
// The tests' stand-in maps opened in the plug-in fixture's host, with the
// map services lent, the figures linked to objects made in its database.
// (Header only; used by tests.) It lives here, above the layers, because it
// opens the stand-in host's model.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "db/schema/schema.h"
#include "host/model/graph.h"
#include "host/model/map.h"
#include "host/model/project.h"
#include "host/model/project_file.h"
#include "plugin/core/module_state.h"
#include "plugin/core/power_services.h"
#include "plugin/map/map_modes.h"
#include "testing/plugin_fixture.h"
#include "ui/switching/network_graph.h"
#include "ui/switching/test_support.h"

namespace tavex {

class TSwitchingMapTest : public testing::TPluginTest {
 protected:
  void SetUp() override {
    UseServices(InstallMapServices, UninstallMapServices);
    TPluginTest::SetUp();
  }
  void TearDown() override {
    CurrentMapEditor.reset();
    TPluginTest::TearDown();
  }

  ComPtr<IPowerObject> Object(PowerObjectTypesConstants type, const QString& name, IPowerObject* owner = nullptr) {
    ComPtr<IPowerObject> o = FInfo->AddObject(ObjectKindNumber(type));
    o->SetName(name);
    if (owner) o->SetOwnerID(owner->Id());
    o->Post();
    return o;
  }

  // Opens a map of the layers; extraSettings are further map properties
  // ("name=value").
  host::IMapEditor* OpenMap(const std::vector<TFixtureLayer>& layers, const QStringList& extraSettings = {}) {
    QJsonArray props{QJsonObject{{"name", "UseOrvistaPower"}, {"value", true}}};
    QJsonArray jl;
    for (const TFixtureLayer& l : layers) {
      props.append(QJsonObject{{"name", QStringLiteral("OVPower_Layers_%1").arg(l.Seq)}, {"value", l.Settings}});
      QJsonArray features;
      for (const TFig& f : l.Figures) {
        QJsonArray pts;
        for (auto [x, y] : f.Points) pts.append(QJsonArray{x, y});
        QJsonObject values;
        if (f.Object) values["_Link"] = f.Object->GUID();
        if (f.State >= 0) values["_State"] = f.State;
        features.append(QJsonObject{{"defId", f.Def}, {"geometry", f.Geometry}, {"points", pts}, {"values", values}});
      }
      jl.append(QJsonObject{{"name", QStringLiteral("Слой %1").arg(l.Seq)},
                            {"kind", l.Kind},
                            {"seqId", l.Seq},
                            {"fields", QJsonArray{QJsonObject{{"name", "_Link"}, {"type", 14}, {"width", 40}},
                                                  QJsonObject{{"name", "_State"}, {"type", 3}, {"width", 1}},
                                                  QJsonObject{{"name", "_COLOR"}, {"type", 0}, {"width", 4}},
                                                  QJsonObject{{"name", "_Text"}, {"type", 2}, {"width", 50}}}},
                            {"features", features}});
    }
    for (const QString& s : extraSettings) {
      const QStringList kv = s.split(u'=');
      props.append(QJsonObject{{"name", kv[0]}, {"value", kv[1]}});
    }
    return OpenMapDocument(props, jl);
  }
  // Opens a map of the layers and properties written as in a project file.
  host::IMapEditor* OpenMapDocument(const QJsonArray& props, const QJsonArray& layers) {
    QJsonObject map{{"type", "map"}, {"caption", "Схема"}, {"open", false}, {"properties", props}, {"layers", layers}};
    QJsonObject doc{{"format", "TavexGIS project"}, {"version", 1}, {"items", QJsonArray{map}}};
    auto project = host::ParseProject(QJsonDocument(doc).toJson());
    auto item = project->MapItems().front();
    FApp->AddProject(project, false);
    FApp->OpenMap(item);
    // A tenth of a unit a pixel: objects are looked up within 1 of a point.
    item->HostMap()->Container()->SetView(QRectF(-10, -10, 40, 30), 400, 300);
    FItem = item;
    // Opening a project takes its database settings: back to the test server.
    Connect();
    return item->Editor().get();
  }
  host::IMapEditor* Editor() { return FItem->Editor().get(); }
  static host::THostGraph& Host(const ComPtr<host::IGraph>& g) { return dynamic_cast<host::THostGraph&>(*g); }
  static std::vector<int32_t> NodeMarks(host::IGraph* g) {
    std::vector<int32_t> m;
    for (int32_t i = 0; i < g->NodeCount(); ++i) m.push_back(g->NodeMark(i));
    return m;
  }
  static std::vector<int32_t> RibMarks(host::IGraph* g) {
    std::vector<int32_t> m;
    for (int32_t i = 0; i < g->RibCount(); ++i) m.push_back(g->RibMark(i));
    return m;
  }
  static int32_t Components(host::IGraph* g) {
    LabelComponents(g);
    return g->LabelCount();
  }

  ComPtr<host::THostProjectMap> FItem;
};

}  // namespace tavex
