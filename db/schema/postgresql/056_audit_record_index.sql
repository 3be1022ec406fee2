-- A save of an object reads the last audit row of its common row (the
-- object's version: another copy of the program may have saved it since it
-- was read), and every load of an object reads that key with the row: both
-- look the rows of one record up, not the whole archive.
CREATE INDEX Архив_изменений_запись ON Архив_изменений (Код_записи, Таблица);
