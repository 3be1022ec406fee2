-- The reason of a switching made from the map on a device switched without
-- the reason dialog (a disconnector, a knife switch ...): an operative
-- switching, no reason asked. It sits beside telemetry's 8 and 9, at a key
-- the sequence never hands out (it starts after 9); key 1 is not it, that is
-- the short-circuit switching the breakers' wear report counts. With no
-- direction the dialog's lists of reasons for switching on or off leave it
-- out. A database whose key 7 already holds a reason keeps that row.
INSERT INTO Справочник_типов_коммутаций (Код_типа_коммутации, Описание, Для_включения)
  VALUES (7, 'Оперативное переключение', NULL)
  ON CONFLICT (Код_типа_коммутации) DO NOTHING;
