-- The model (catalogue type) of a piece of equipment as the passports show
-- it: the description of its catalogue row for two-winding transformers,
-- breakers of every kind with a catalogue and disconnectors; empty for any
-- other object and for one without a catalogue row.
CREATE FUNCTION GetObjectModelString(p_id integer)
RETURNS varchar
LANGUAGE plpgsql STABLE AS $$
DECLARE
  v_type integer;
  v_text varchar;
BEGIN
  SELECT Код_типа_объекта INTO v_type FROM Объект WHERE Код_объекта = p_id;
  v_text := CASE
    WHEN v_type = 61 THEN (SELECT s.Описание FROM Двухобмоточный_трансформатор t
                           JOIN Справочник_двухобм_тр s ON s.Код_типа_трансформатора = t.Код_типа_трансформатора
                           WHERE t.Код_трансформатора = p_id)
    WHEN v_type = 71 THEN (SELECT s.Описание FROM Масляный_выключатель t
                           JOIN Справочник_масляных_выключателей s ON s.Код_типа_выключателя = t.Код_типа_выключателя
                           WHERE t.Код_коммутатора = p_id)
    WHEN v_type = 72 THEN (SELECT s.Описание FROM Вакуумный_выключатель t
                           JOIN Справочник_вакуумных_выключателей s ON s.Код_типа_выключателя = t.Код_типа_выключателя
                           WHERE t.Код_коммутатора = p_id)
    WHEN v_type = 73 THEN (SELECT s.Описание FROM Воздушный_выключатель t
                           JOIN Справочник_воздушных_выключателей s ON s.Код_типа_выключателя = t.Код_типа_выключателя
                           WHERE t.Код_коммутатора = p_id)
    WHEN v_type = 74 THEN (SELECT s.Описание FROM Элегазовый_выключатель t
                           JOIN Справочник_элегазовых_выключателей s ON s.Код_типа_выключателя = t.Код_типа_выключателя
                           WHERE t.Код_коммутатора = p_id)
    WHEN v_type = 76 THEN (SELECT s.Описание FROM Выключатель_нагрузки t
                           JOIN Справочник_выключателей_нагрузки s ON s.Код_типа_выключателя = t.Код_типа_выключателя
                           WHERE t.Код_коммутатора = p_id)
    WHEN v_type = 77 THEN (SELECT s.Описание FROM Разъединитель t
                           JOIN Справочник_разъединителей s ON s.Код_типа_разъединителя = t.Код_типа_разъединителя
                           WHERE t.Код_коммутатора = p_id)
    WHEN v_type = 81 THEN (SELECT s.Описание FROM Электромагнитный_выключатель t
                           JOIN Справочник_электромагнитных_выключателей s ON s.Код_типа_выключателя = t.Код_типа_выключателя
                           WHERE t.Код_коммутатора = p_id)
    WHEN v_type = 82 THEN (SELECT s.Описание FROM Автоматический_выключатель t
                           JOIN Спр_автоматических_выкл s ON s.Код_типа_выключателя = t.Код_типа_выключателя
                           WHERE t.Код_коммутатора = p_id)
  END;
  RETURN coalesce(v_text, '');
END $$;
