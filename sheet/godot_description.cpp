/*
 * Builds the whole resource as text and returns it as bytes. DescribeForGodot picks a Dialect once
 * and asks it for every spelling that differs between the two versions, so that a single path
 * through the code serves both. It gathers external textures, sub-resources and animation entries
 * separately while going through the turns, then joins them behind a header. An entry refers to
 * its texture by an id, so declaration and reference must both take that id from the same Dialect
 * method with the same k.
 */
#include "sheet/godot_description.h"

#include <QStringList>

#include "platform/file_name_text.h"

namespace {

// A string as Godot's text resources quote it.
QString Quoted(QString text) {
  // Backslashes are doubled first; the other way round, those put before the quotes would be
  // doubled too. The text a"b becomes "a\"b".
  text.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
  return QLatin1Char('"') + text + QLatin1Char('"');
}

// The spelling of each version: Godot 3 writes its calls with blanks inside the parentheses and
// numbers its resources, Godot 4 writes them tight and names them by strings.
struct Dialect {
  int format;
  const char* texture;
  bool tight;

  QString Call(const char* name, const QString& arguments) const {
    return tight ? QStringLiteral("%1(%2)").arg(QLatin1String(name), arguments)
                 : QStringLiteral("%1( %2 )").arg(QLatin1String(name), arguments);
  }
  // Ids count from 1 while k counts from 0: the first texture is "1", in quotes, for Godot 4 and a
  // bare 1 for Godot 3.
  QString ExternalId(int k) const { return tight ? Quoted(QString::number(k + 1)) : QString::number(k + 1); }
  // In Godot 3 the first sub-resource and the sheet both have the number 1; the calls SubResource
  // and ExtResource tell them apart.
  QString SubId(int k) const {
    return tight ? Quoted(QStringLiteral("AtlasTexture_%1").arg(k)) : QString::number(k + 1);
  }
  QString Region(const QRect& r) const {
    return Call("Rect2", QStringLiteral("%1, %2, %3, %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()));
  }
  QString ExternalResource(const QString& file, int k) const {
    const QString type = QStringLiteral("type=\"%1\"").arg(QLatin1String(texture));
    const QString path = QStringLiteral("path=%1").arg(Quoted(file));
    // The three texts go in by one call of arg, which does not search inserted text again, so a
    // file name holding "%3" stays as it is.
    return QStringLiteral("[ext_resource %1 %2 id=%3]\n")
        .arg(tight ? type : path, tight ? path : type, ExternalId(k));
  }
  // One entry of the animation's frames: Godot 4 gives each its duration.
  QString AnimationFrame(const QString& frameTexture) const {
    return tight ? QStringLiteral("{\n\"duration\": 1.0,\n\"texture\": %1\n}").arg(frameTexture) : frameTexture;
  }
  QString Animation(const QStringList& frames) const {
    const QString list = tight ? QLatin1Char('[') + frames.join(QStringLiteral(", ")) + QLatin1Char(']')
                               : QStringLiteral("[ ") + frames.join(QStringLiteral(", ")) + QStringLiteral(" ]");
    const QString name = tight ? QStringLiteral("&\"default\"") : QStringLiteral("\"default\"");
    const QString body = QStringLiteral("\"frames\": %1,\n\"loop\": true,\n\"name\": %2,\n\"speed\": 5.0\n")
                             .arg(list, name);
    return tight ? QStringLiteral("animations = [{\n%1}]\n").arg(body)
                 : QStringLiteral("animations = [ {\n%1} ]\n").arg(body);
  }
};

Dialect DialectOf(GodotVersion version) {
  return version == GodotVersion::k4 ? Dialect{3, "Texture2D", true} : Dialect{2, "Texture", false};
}

}  // namespace

QByteArray DescribeForGodot(const DescribedSheet& sheet, GodotVersion version) {
  const Dialect dialect = DialectOf(version);
  const auto frames = static_cast<int>(sheet.turns.size());
  QString externals, subs;
  QStringList animation;
  if (sheet.hasSheet()) {
    externals = dialect.ExternalResource(sheet.ImageOf(0), 0);
    for (int k = 0; k < frames; ++k) {
      subs += QStringLiteral("\n[sub_resource type=\"AtlasTexture\" id=%1]\natlas = %2\nregion = %3\n")
                  .arg(dialect.SubId(k), dialect.Call("ExtResource", dialect.ExternalId(0)),
                       dialect.Region(sheet.FrameArea(k)));
      animation << dialect.AnimationFrame(dialect.Call("SubResource", dialect.SubId(k)));
    }
  } else {
    for (int k = 0; k < frames; ++k) {
      externals += dialect.ExternalResource(sheet.ImageOf(k), k);
      animation << dialect.AnimationFrame(dialect.Call("ExtResource", dialect.ExternalId(k)));
    }
  }
  // The steps are the external textures, the sub-resources and the resource itself: 8 frames give
  // 1 + 8 + 1 = 10 with a sheet and 8 + 1 = 9 without.
  const int steps = (sheet.hasSheet() ? 1 + frames : frames) + 1;
  const QString header =
      QStringLiteral("[gd_resource type=\"SpriteFrames\" load_steps=%1 format=%2]\n\n").arg(steps).arg(dialect.format);
  return NativeFileName(header + externals + subs + QStringLiteral("\n[resource]\n") + dialect.Animation(animation));
}
