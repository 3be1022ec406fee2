-- Reasons a dispatcher's switching made in the reason dialog is archived
-- under, one for each direction. Before, a new database held only the
-- telemetry reasons (8, 9), which the dialog offered, so a manual switching
-- was recorded as a telemetry event. Keys come from the sequence (after 9);
-- a database that already holds a reason of the same text keeps it.
INSERT INTO Справочник_типов_коммутаций (Описание, Для_включения)
  SELECT v.Описание, v.Для_включения
    FROM (VALUES ('Оперативное включение', true), ('Оперативное отключение', false)) AS v (Описание, Для_включения)
   WHERE NOT EXISTS (SELECT 1 FROM Справочник_типов_коммутаций s WHERE s.Описание = v.Описание);
