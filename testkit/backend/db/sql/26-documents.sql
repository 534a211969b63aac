-- Registering and managing a candidate's documents.
create function public.document_register(
  p_user uuid, p_kind text, p_origin text default 'uploaded', p_name text default null,
  p_filename text default null, p_bucket text default null, p_path text default null,
  p_docx_path text default null, p_source_path text default null, p_url text default null,
  p_mime text default null, p_size bigint default null, p_sha256 text default null,
  p_meta jsonb default '{}')
returns uuid language plpgsql security definer set search_path = public, pg_temp as $$
declare
  v_id uuid;
  v_name text := coalesce(nullif(btrim(p_name), ''), nullif(btrim(p_filename), ''), nullif(btrim(p_url), ''));
begin
  perform app.require_candidate(p_user);
  if p_kind is null or p_kind not in ('resume', 'cover_letter', 'portfolio', 'certification', 'other') then
    raise exception using errcode = '22023', message = format('unknown document kind %s', p_kind);
  end if;
  if p_path is null and p_url is null then
    raise exception using errcode = '22023', message = 'a document needs a stored file or a link';
  end if;
  if p_path is not null and (p_bucket is distinct from 'candidate-documents'
                             or split_part(p_path, '/', 1) <> p_user::text) then
    raise exception using errcode = '42501', message = 'the file does not lie in this candidate''s folder';
  end if;
  if p_url is not null and p_url !~* '^https?://\S+$' then
    raise exception using errcode = '22023', message = 'The link must start with http:// or https://.';
  end if;
  if v_name is null then
    raise exception using errcode = '22023', message = 'a document needs a name';
  end if;
  insert into candidate_documents (user_id, kind, origin, name, filename, bucket, storage_path,
    docx_path, source_path, url, mime_type, size_bytes, sha256, meta, is_default)
  values (p_user, p_kind, coalesce(p_origin, 'uploaded'), v_name, p_filename, p_bucket, p_path,
    p_docx_path, p_source_path, p_url, p_mime, p_size, p_sha256, coalesce(p_meta, '{}'),
    p_kind = 'resume' and p_path is not null and not exists (
      select 1 from candidate_documents d where d.user_id = p_user and d.kind = 'resume'
        and d.is_default and d.status = 'active'))
  returning id into v_id;
  return v_id;
end $$;

create function app.document_for_write(p_id uuid) returns candidate_documents
language plpgsql security definer set search_path = public, pg_temp as $$
declare
  d candidate_documents;
begin
  select * into d from candidate_documents where id = p_id;
  if not found or not app.can_access_candidate(d.user_id) then
    raise exception using errcode = 'P0002', message = 'No such document';
  end if;
  return d;
end $$;

create function public.document_update(p_id uuid, p_patch jsonb)
returns jsonb language plpgsql security definer set search_path = public, pg_temp as $$
declare
  d candidate_documents := app.document_for_write(p_id);
  v_bad text;
begin
  if jsonb_typeof(p_patch) is distinct from 'object' then
    raise exception using errcode = '22023', message = 'p_patch must be an object';
  end if;
  select k into v_bad from jsonb_object_keys(p_patch) k
  where k not in ('name', 'is_default', 'status', 'use_for_applications') limit 1;
  if v_bad is not null then
    raise exception using errcode = '22023', message = format('%s cannot be changed', v_bad);
  end if;
  if p_patch ? 'status' and p_patch->>'status' not in ('active', 'archived') then
    raise exception using errcode = '22023', message = 'status must be active or archived';
  end if;
  if p_patch ? 'name' and coalesce(btrim(p_patch->>'name'), '') = '' then
    raise exception using errcode = '22023', message = 'a document needs a name';
  end if;
  update candidate_documents set
    name = coalesce(btrim(p_patch->>'name'), name),
    status = coalesce(p_patch->>'status', status),
    use_for_applications = coalesce((p_patch->>'use_for_applications')::boolean, use_for_applications),
    is_default = case
      when coalesce(p_patch->>'status', status) <> 'active' then false
      else coalesce((p_patch->>'is_default')::boolean, is_default) end,
    updated_at = now()
  where id = p_id returning * into d;
  if d.is_default then
    update candidate_documents set is_default = false, updated_at = now()
    where user_id = d.user_id and kind = d.kind and id <> d.id and is_default;
  end if;
  return to_jsonb(d);
end $$;

create function public.document_trash(p_id uuid) returns jsonb
language plpgsql security definer set search_path = public, pg_temp as $$
declare
  d candidate_documents := app.document_for_write(p_id);
begin
  update candidate_documents set status = 'trashed', trashed_at = now(), is_default = false, updated_at = now()
  where id = p_id returning * into d;
  return to_jsonb(d);
end $$;

create function public.document_untrash(p_id uuid) returns jsonb
language plpgsql security definer set search_path = public, pg_temp as $$
declare
  d candidate_documents := app.document_for_write(p_id);
begin
  if d.status <> 'trashed' then
    raise exception using errcode = '22023', message = 'This document is not in the trash';
  end if;
  update candidate_documents set status = 'active', trashed_at = null, updated_at = now()
  where id = p_id returning * into d;
  return to_jsonb(d);
end $$;
